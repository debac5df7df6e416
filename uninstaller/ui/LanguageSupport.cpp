/*
 * Reads the translation table: first the list of languages, then the messages of the chosen one.
 * LoadLanguage parses the list, picks an entry by name or system language id, checks its font and,
 * if that is missing, may start over with another entry. It then finds the entry's series between
 * its begin and end markers and copies the numbered texts into CurrentLanguage. Errors in the list
 * or the markers come back as text, before CurrentLanguage is touched.
 */
#include "ui/LanguageSupport.h"

#include "core/Text.h"

namespace ombrix {

namespace {

constexpr std::u16string_view kAddLanguage = u"ADDLANGUAGE:";

// Keeps empty fields so that positions hold: "a;;b" gives "a", "" and "b", and an empty text gives
// one empty field.
std::vector<std::u16string> SplitFields(std::u16string_view text, char16_t separator) {
    std::vector<std::u16string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        fields.push_back(Trim(text.substr(
            start, at == std::u16string_view::npos ? std::u16string_view::npos : at - start)));
        if (at == std::u16string_view::npos) {
            return fields;
        }
        start = at + 1;
    }
}

std::optional<int> ParseHex(std::u16string_view text) {
    const std::u16string t = Trim(text);
    // Four digits at most keep the value within 0xFFFF, so the sum below cannot overflow.
    if (t.empty() || t.size() > 4) {
        return std::nullopt;
    }
    int value = 0;
    for (char16_t c : t) {
        const char16_t u = ToUpperChar(c);
        int digit = 0;
        if (u >= u'0' && u <= u'9') {
            digit = u - u'0';
        } else if (u >= u'A' && u <= u'F') {
            digit = u - u'A' + 10;
        } else {
            return std::nullopt;
        }
        value = value * 16 + digit;
    }
    return value;
}

// Fields that are not hexadecimal are dropped. A list of nothing else comes back empty, just like
// a blank one.
std::vector<int> HexList(std::u16string_view text) {
    std::vector<int> ids;
    if (IsBlank(text)) {
        return ids;
    }
    for (const auto& field : SplitFields(text, u',')) {
        if (auto id = ParseHex(field)) {
            ids.push_back(*id);
        }
    }
    return ids;
}

std::optional<std::size_t> FindByName(const std::vector<LanguageEntry>& entries,
                                      std::u16string_view name) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (EqualsNoCase(entries[i].name, name)) {
            return i;
        }
    }
    return std::nullopt;
}

bool IsLanguageLine(const std::u16string& line) {
    return StartsWithNoCase(line, kAddLanguage);
}

} // namespace

std::u16string LanguageCorruptedText(std::u16string_view name) {
    return u"Error: Language support for language: " + std::u16string(name) +
           u" is corrupted. This will end.";
}

LanguageList ReadLanguageLines(const std::vector<std::u16string>& lines) {
    LanguageList list;
    bool anyLanguageLine = false;
    for (const auto& line : lines) {
        if (!IsLanguageLine(line)) {
            // The language lines form one block: lines before it are skipped, and the first other
            // line after it ends the search.
            if (anyLanguageLine) {
                break;
            }
            continue;
        }
        anyLanguageLine = true;
        // 12 is the length of "ADDLANGUAGE:".
        const auto fields = SplitFields(Trim(std::u16string_view(line).substr(12)), u';');
        if (fields.size() < 7 || fields[0].empty() || fields[1].empty()) {
            continue;
        }
        // A missing series ends the whole load, whereas too few fields or an empty name or primary
        // id just skip the line.
        if (fields[6].empty()) {
            list.error = kLanguageNoSeriesText;
            return list;
        }
        LanguageEntry entry{fields[0], fields[1], fields[2], fields[3]};
        const auto fontClass =
            fields[4].empty() ? std::optional<std::int16_t>(0) : ToInt16(ReadNumber(fields[4]));
        const auto charset =
            fields[5].empty() ? std::optional<std::int16_t>(1) : ToInt16(ReadNumber(fields[5]));
        const auto series = ToInt32(ReadNumber(fields[6]));
        if (!series) {
            list.error = kLanguageNoSeriesText;
            return list;
        }
        // Tested after the series, so a line with both a bad series and a bad font class still
        // ends the load.
        if (!fontClass || !charset) {
            continue;
        }
        entry.fontClass = *fontClass;
        entry.charset = *charset;
        entry.series = *series;
        list.entries.push_back(std::move(entry));
    }
    // With no error set, the list has at least one entry; LoadLanguage relies on this when it
    // indexes it.
    if (list.entries.empty()) {
        list.error = kLanguageNoneText;
    }
    return list;
}

std::size_t ChooseLanguageBySystem(const std::vector<LanguageEntry>& entries,
                                   std::uint16_t systemLangId) {
    // A Windows language id holds the primary language in its low 10 bits and the sublanguage
    // above them: 0x0C07 gives primary 7, sub 3.
    const int primary = systemLangId & 0x3FF;
    const int sub = systemLangId / 1024;
    std::optional<std::size_t> chosen;
    // An entry that also names the sublanguage beats one that lists no sublanguages, whatever
    // their order. Among equals the last one wins, and an entry whose sublanguages all differ does
    // not count.
    bool exact = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto subs = HexList(entries[i].subIds);
        for (int id : HexList(entries[i].primaryIds)) {
            if (id != primary) {
                continue;
            }
            if (!subs.empty()) {
                for (int s : subs) {
                    if (s == sub) {
                        chosen = i;
                        exact = true;
                    }
                }
            } else if (!exact) {
                chosen = i;
            }
        }
    }
    return chosen.value_or(0);
}

LanguageStatus LoadLanguage(CurrentLanguage& current, std::u16string_view name,
                            const std::vector<std::u16string>& tableLines,
                            std::uint16_t systemLangId, const FontAvailability& fontAvailable) {
    const LanguageList list = ReadLanguageLines(tableLines);
    if (list.error) {
        return LanguageStatus::Failure(*list.error);
    }
    const auto& entries = list.entries;
    std::u16string wanted(name);
    const int systemPrimary = systemLangId & 0x3FF;

    // Ends after three rounds at most. Round 0 tries the wanted language, round 1 ENGLISH, or the
    // system's choice if no entry has that name, and round 2 takes the first entry without a font
    // check, so it cannot continue again.
    for (int attempt = 0;; ++attempt) {
        std::size_t index = 0;
        bool byName = false;
        if (attempt >= 2) {
            index = 0; // a second font failure: the first entry as it is
        } else if (!wanted.empty() && !EqualsNoCase(wanted, u"AUTO")) {
            if (auto found = FindByName(entries, wanted)) {
                index = *found;
                byName = true;
            } else {
                index = ChooseLanguageBySystem(entries, systemLangId);
            }
        } else {
            index = ChooseLanguageBySystem(entries, systemLangId);
        }
        const LanguageEntry& entry = entries[index];

        bool english = ContainsNoCase(entry.name, u"ENGLISH");
        // A language found by name is judged by its own ids, otherwise the system's primary
        // language decides; 9 is English.
        if (byName) {
            for (int id : HexList(entry.primaryIds)) {
                english = english || id == 9;
            }
        } else {
            english = english || systemPrimary == 9;
        }

        std::u16string font = entry.font;
        std::u16string alternative;
        if (const std::size_t comma = font.find(u','); comma != std::u16string::npos) {
            alternative = Trim(std::u16string_view(font).substr(comma + 1));
            font = Trim(std::u16string_view(font).substr(0, comma));
        }
        // An empty fontAvailable skips the check. English keeps a missing face because ApplyFont
        // can fall back later, and Segoe UI because ChooseFont replaces it by Windows version.
        if (attempt < 2 && !font.empty() && fontAvailable && !fontAvailable(font)) {
            if (!alternative.empty() && fontAvailable(alternative)) {
                font = alternative;
            } else if (!english && !EqualsNoCase(font, u"SEGOE UI")) {
                wanted = u"ENGLISH";
                continue;
            }
        }

        const std::u16string series = ToDecimal(entry.series);
        // The closing bracket belongs to the marker: without it, series 1 would also match series
        // 12.
        const std::u16string begin = u"[BEGINSERIES:" + series + u"]";
        const std::u16string end = u"[ENDSERIES:" + series + u"]";
        std::size_t first = tableLines.size();
        for (std::size_t i = 0; i < tableLines.size(); ++i) {
            if (ContainsNoCase(tableLines[i], begin)) {
                first = i;
                break;
            }
        }
        std::size_t last = tableLines.size();
        // Starts after the begin marker, so an end marker further up is ignored. With no begin
        // marker the loop does not run, and the test below catches both cases.
        for (std::size_t i = first + 1; i < tableLines.size(); ++i) {
            if (ContainsNoCase(tableLines[i], end)) {
                last = i;
                break;
            }
        }
        if (first == tableLines.size() || last == tableLines.size()) {
            return LanguageStatus::Failure(LanguageCorruptedText(entry.name));
        }

        // From here on nothing fails, so a failed load leaves the previous language whole.
        current.name = entry.name;
        current.series = entry.series;
        current.font = font;
        current.alternativeFont = alternative;
        current.fontClass = entry.fontClass;
        current.charset = entry.charset;
        current.english = english;
        for (std::size_t i = first + 1; i < last; ++i) {
            const std::u16string& line = tableLines[i];
            // The first equals sign splits the line, so the text may contain more: "7=A=B" sets
            // message 7 to "A=B".
            const std::size_t equals = line.find(u'=');
            if (equals == std::u16string::npos || equals == 0) {
                continue;
            }
            const auto number =
                ToInt32(ReadNumber(Trim(std::u16string_view(line).substr(0, equals))));
            if (number) {
                current.messages.Set(*number, Trim(std::u16string_view(line).substr(equals + 1)));
            }
        }
        return LanguageStatus::Success();
    }
}

} // namespace ombrix
