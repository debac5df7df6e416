#pragma once

#include <string>
#include <vector>

// One meaningful line of a case file: its number and its words. Words are separated by blanks;
// a word in double quotes may hold blanks, and inside the quotes \" is a quote (every other
// backslash stands for itself).
struct CaseLine {
    int number = 0;
    std::vector<std::string> words;
    std::vector<bool> quoted; // per word: it was written in double quotes
};

// The lines of a case file without blank lines and "#" comments; empty when the file is missing.
[[nodiscard]] std::vector<CaseLine> ReadCaseLines(const std::string& path);
[[nodiscard]] CaseLine SplitWords(const std::string& line);

// \n in a text becomes a line break.
[[nodiscard]] std::string WithLineBreaks(const std::string& text);

[[nodiscard]] bool ReadWholeFile(const std::string& path, std::string& bytes);
[[nodiscard]] bool WriteWholeFile(const std::string& path, const std::string& bytes);
