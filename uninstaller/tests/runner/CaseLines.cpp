/*
 * Turns case files into numbered word lists for the test runner and moves whole files in and out
 * as bytes. ReadCaseLines hands each line that is neither blank nor a comment to SplitWords and
 * adds its number; breaks written as \n stay as they are until a caller uses WithLineBreaks.
 */
#include "CaseLines.h"

#include <fstream>
#include <sstream>

CaseLine SplitWords(const std::string& line) {
    CaseLine words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        std::string word;
        const bool quoted = line[i] == '"';
        if (quoted) {
            ++i;
            while (i < line.size() && line[i] != '"') {
                // Only a backslash before a quote is dropped, so "C:\Dir" keeps its own; the step
                // lets the quote in without ending the word.
                if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '"')
                    ++i;
                word += line[i++];
            }
            // Steps over the closing quote. Without one, i ends past the line, which the outer
            // loop takes as its end.
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                word += line[i++];
        }
        words.words.push_back(word);
        words.quoted.push_back(quoted);
    }
    return words;
}

std::vector<CaseLine> ReadCaseLines(const std::string& path) {
    std::vector<CaseLine> lines;
    std::ifstream in(path);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Counts skipped lines too, so failures name the line an editor shows.
        ++number;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos || text[first] == '#')
            continue;
        CaseLine line = SplitWords(text);
        line.number = number;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string WithLineBreaks(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    bytes = buffer.str();
    return true;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}
