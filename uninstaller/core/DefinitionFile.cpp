#include "core/DefinitionFile.h"

#include "core/Text.h"
#include "core/TextFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

namespace ombrix {

namespace {

constexpr auto npos = std::u16string::npos;
constexpr std::u16string_view kFilesOpenTag = u"<UNINSTALLFILES>";
constexpr std::u16string_view kFilesCloseTag = u"</UNINSTALLFILES>";
constexpr std::u16string_view kKeepPrefix = u"KEEP:";

// Tags are found in the trimmed, upper-cased line. Every tag begins with "<" and none begins or
// ends with a blank, so a tag is there exactly when it starts, in any case, at one of the line's
// "<": most lines have none, and no line is copied.
std::size_t NextTagStart(std::u16string_view line, std::size_t from) {
    const auto at = std::find(line.begin() + static_cast<std::ptrdiff_t>(from), line.end(), u'<');
    return at == line.end() ? npos : static_cast<std::size_t>(at - line.begin());
}

enum class FilesTag { None, Open, Close };

// The opening tag wins when a line holds both.
FilesTag FilesTagOf(std::u16string_view line) {
    bool close = false;
    for (auto at = NextTagStart(line, 0); at != npos; at = NextTagStart(line, at + 1)) {
        const std::u16string_view rest = line.substr(at);
        if (StartsWithNoCase(rest, kFilesOpenTag)) {
            return FilesTag::Open;
        }
        close = close || StartsWithNoCase(rest, kFilesCloseTag);
    }
    return close ? FilesTag::Close : FilesTag::None;
}

// A content line: its trimmed text and the upper-cased copy the keys are searched in.
// Upper-casing maps one code unit to one, so a key's position in the copy is its position in the
// text. One KeyLine serves every line of a section: the text is a view into the general line,
// and the copy reuses its buffer.
class KeyLine {
public:
    void Assign(std::u16string_view raw) {
        text_ = TrimView(raw);
        ToUpperInto(text_, upper_);
    }

    std::u16string_view text() const { return text_; }
    std::u16string_view upper() const { return upper_; }

    std::size_t Find(std::u16string_view key, std::size_t from = 0) const {
        return upper_.find(key, from);
    }
    // Text after the key's first occurrence, unchanged; nothing when the key is absent.
    std::optional<std::u16string_view> After(std::u16string_view key) const {
        const std::size_t at = upper_.find(key);
        if (at == npos) {
            return std::nullopt;
        }
        return text_.substr(at + key.size());
    }
    std::u16string_view Cut(std::size_t from, std::size_t to = npos) const {
        if (from >= text_.size()) {
            return {};
        }
        return text_.substr(from, to == npos ? npos : to - from);
    }

private:
    std::u16string_view text_;
    std::u16string upper_;
};

// Reads a number and makes it 16-bit; a value that does not fit fails the parse.
class NumberReader {
public:
    std::int16_t Int16(std::u16string_view text) {
        auto value = ToInt16(ReadNumber(text));
        if (!value) {
            failed_ = true;
            return 0;
        }
        return *value;
    }
    bool Flag(std::u16string_view text) { return Int16(text) != 0; }
    bool failed() const { return failed_; }

private:
    bool failed_ = false;
};

using SectionLines = std::span<const std::u16string>;

// The general lines strictly between a section's tags (numbered from 1); empty without the
// opening tag.
SectionLines SectionContent(const UninstallModel& model, SectionTags tags) {
    if (tags.open == 0 || tags.close <= tags.open + 1) {
        return {};
    }
    const std::size_t first = tags.open; // index of line open + 1
    const std::size_t end = std::min(tags.close - 1, model.generalLines.size());
    if (first >= end) {
        return {};
    }
    return SectionLines(model.generalLines).subspan(first, end - first);
}

struct KeyPath {
    std::u16string key;
    RegistryView view = RegistryView::Default;
};

// A trimmed key path; a leading "[64BIT]" or "[32BIT]" names the view and is taken off.
KeyPath ReadKeyPath(std::u16string_view text) {
    std::u16string_view key = TrimView(text);
    RegistryView view = RegistryView::Default;
    if (StartsWithNoCase(key, u"[64BIT]")) {
        view = RegistryView::View64;
    } else if (StartsWithNoCase(key, u"[32BIT]")) {
        view = RegistryView::View32;
    } else {
        return {std::u16string(key), view};
    }
    return {std::u16string(TrimView(key.substr(7))), view};
}

void ParseProgramInfo(SectionLines content, ProgramInfo& info, NumberReader& numbers) {
    info = ProgramInfo{};
    KeyLine line;
    for (const auto& raw : content) {
        line.Assign(raw);
        if (auto v = line.After(u"NAME:")) {
            info.name = *v;
        }
        if (auto v = line.After(u"VERSION:")) {
            info.version = IsBlank(*v) ? std::u16string() : u" " + std::u16string(*v);
        }
        if (auto v = line.After(u"TYPE:")) {
            info.isPatch = EqualsNoCase(TrimView(*v), u"PATCH");
        }
        if (auto v = line.After(u"OLDREMOVEDSAMEFOLDER:")) {
            info.oldRemovedSameFolder = numbers.Flag(*v);
        }
        if (auto v = line.After(u"REMPROGFOLDER:")) {
            info.removeProgramFolder = numbers.Flag(*v);
        }
        if (auto v = line.After(u"ADMINREQ:")) {
            info.adminRequired = numbers.Flag(*v);
        }
        if (auto v = line.After(u"ADMREQTHREAD:")) {
            info.adminThreadRequired = numbers.Flag(*v);
        }
        if (auto v = line.After(u"USEDINSTALLMODE:")) {
            info.usedInstallMode = numbers.Int16(*v);
        }
        if (auto v = line.After(u"64BITMODE:")) {
            info.bitMode = numbers.Int16(*v);
        }
        if (auto v = line.After(u"LOGGEDON_USER_ACCOUNT:")) {
            info.loggedOnUserAccount = *v;
        }
        if (auto v = line.After(u"INSTALLED_UNDER_USER:")) {
            info.installedUnderUser = *v;
        }
        if (auto v = line.After(u"INSTALLEDPATH:")) {
            info.installedPath = *v;
        }
    }
}

void ParseSetKeyValue(const KeyLine& line, std::size_t keyAt, UninstallModel& model,
                      NumberReader& numbers) {
    constexpr std::u16string_view kKey = u"SETKEYVALUE:";
    const std::size_t keyEnd = keyAt + kKey.size();
    const std::size_t valueAt = line.Find(u"<VALUE>", keyEnd);
    std::size_t toAt = line.Find(u"<TO>");
    if (valueAt == npos || toAt == npos || toAt < keyAt) {
        return;
    }
    if (toAt < valueAt) {
        toAt = line.Find(u"<TO>", valueAt);
        if (toAt == npos) {
            return;
        }
    }
    SetKeyValueItem item;
    auto path = ReadKeyPath(line.Cut(keyEnd, valueAt));
    item.key = std::move(path.key);
    item.view = path.view;
    item.name = TrimView(line.Cut(valueAt + 7, toAt));
    const std::size_t dataAt = toAt + 4;
    const std::size_t typeAt = line.Find(u"<TYPE>", dataAt);
    const std::size_t ifAt = line.Find(u"<IF>", dataAt);
    item.data = TrimView(line.Cut(dataAt, typeAt != npos ? typeAt : ifAt));
    if (typeAt != npos) {
        const std::size_t typeIfAt = line.Find(u"<IF>", typeAt + 6);
        auto type = ToUpper(TrimView(line.Cut(typeAt + 6, typeIfAt)));
        if (!type.empty()) {
            item.type = std::move(type);
        }
    }
    if (ifAt != npos) {
        const std::size_t usingAfterIf = line.Find(u"<USING>", ifAt + 4);
        item.condition = TrimView(line.Cut(ifAt + 4, usingAfterIf));
    }
    const std::size_t usingAt = line.Find(u"<USING>", dataAt);
    if (usingAt != npos) {
        const std::size_t lineNumAt = line.Find(u"<LINENUM>", usingAt + 7);
        item.usingFile = TrimView(line.Cut(usingAt + 7, lineNumAt));
        if (lineNumAt != npos) {
            item.usingLine = numbers.Int16(line.Cut(lineNumAt + 9));
        }
    }
    model.setKeyValues.push_back(std::move(item));
}

void ParseRegistry(SectionLines content, UninstallModel& model, NumberReader& numbers) {
    KeyLine line;
    for (const auto& raw : content) {
        line.Assign(raw);
        if (auto at = line.Find(u"DELETEKEY:"); at != npos) {
            auto path = ReadKeyPath(line.Cut(at + 10));
            model.deleteKeys.push_back({std::move(path.key), path.view});
        }
        if (auto at = line.Find(u"DELETEVALUE:"); at != npos) {
            const std::size_t valueAt = line.Find(u"<VALUE>", at + 12);
            if (valueAt != npos) {
                auto path = ReadKeyPath(line.Cut(at + 12, valueAt));
                model.deleteValues.push_back({std::move(path.key),
                                              std::u16string(TrimView(line.Cut(valueAt + 7))),
                                              path.view});
            }
        }
        if (auto at = line.Find(u"CREATEKEY:"); at != npos) {
            auto path = ReadKeyPath(line.Cut(at + 10));
            model.createKeys.push_back({std::move(path.key), path.view});
        }
        if (auto at = line.Find(u"SETKEYVALUE:"); at != npos) {
            ParseSetKeyValue(line, at, model, numbers);
        }
    }
}

void ParseOpenUrl(std::u16string_view value, MiscellaneousSettings& misc,
                  const UniformRandom& random) {
    const std::size_t randomAt = ToUpper(value).find(u"<RANDOM>");
    if (randomAt == npos) {
        misc.openUrlUninstall = value;
        return;
    }
    misc.openUrlUninstall = TrimView(value.substr(0, randomAt));
    const double n = ReadNumber(value.substr(randomAt + 8));
    if (n > 0) {
        const double draw = random ? random() : 0.0;
        const double r = std::floor(n * draw + 1);
        if (r != 1) {
            misc.openUrlUninstall.clear();
        }
    }
}

void ParseRights(const KeyLine& line, std::size_t keyAt, UninstallModel& model) {
    const std::size_t keyEnd = keyAt + 13; // "MODIFYRIGHTS:"
    const std::size_t typeAt = line.Find(u"<TYPE>", keyEnd);
    if (typeAt == npos) {
        return;
    }
    RightsItem item;
    item.account = TrimView(line.Cut(keyEnd, typeAt));
    const std::size_t rightAt = line.Find(u"<RIGHT>", typeAt + 6);
    if (rightAt != npos) {
        const std::u16string type = ToUpper(line.Cut(typeAt + 6, rightAt));
        if (type.find(u"ADD") != npos) {
            item.add = true;
        }
        if (type.find(u"REM") != npos) {
            item.add = false;
        }
        item.right = TrimView(line.Cut(rightAt + 7));
    }
    model.rights.push_back(std::move(item));
}

void ParseAclLine(const KeyLine& line, std::size_t keyAt, UninstallModel& model) {
    const std::size_t keyEnd = keyAt + 14; // "ACLCUSTOMLINE:"
    const std::size_t impAt = line.Find(u"<IMP>", keyEnd);
    if (impAt == npos) {
        model.aclLines.push_back({std::u16string(line.Cut(keyEnd)), false});
        return;
    }
    model.aclLines.push_back({std::u16string(line.Cut(keyEnd, impAt)), true});
    model.misc.importantAclLine = true;
}

int AppliesTo(std::u16string_view value) {
    const std::u16string v = ToUpper(value);
    const auto has = [&v](std::u16string_view part) {
        return v.find(part) != npos;
    };
    int result = 0;
    if (has(u"ALL") || has(u"0")) {
        result = 0;
    }
    if (has(u"NONADMIN") || has(u"NON-ADMIN") || has(u"2")) {
        result = 2;
    }
    if (has(u"ADMIN") && result != 2) {
        result = 1;
    }
    if (has(u"1")) {
        result = 1;
    }
    return result;
}

int ActAs(std::u16string_view value) {
    const std::u16string v = ToUpper(value);
    const auto has = [&v](std::u16string_view part) {
        return v.find(part) != npos;
    };
    int result = 0;
    if (has(u"NONADMIN") || has(u"NON-ADMIN") || has(u"2")) {
        result = 2;
    }
    if (TrimView(v).starts_with(u"ADMIN")) {
        result = 1;
    }
    if (has(u"1")) {
        result = 1;
    }
    return result;
}

// Reads a TASKSCHEDULERITEM block starting at content[index]; returns the index of the last
// line that belongs to it (its end line when there is one).
std::size_t ParseTaskItem(SectionLines content, std::size_t index, std::u16string_view name,
                          UninstallModel& model) {
    TaskItem item;
    item.name = name;
    KeyLine line;
    std::size_t i = index + 1;
    for (; i < content.size(); ++i) {
        line.Assign(content[i]);
        if (line.Find(u"/TASKSCHEDULERITEM") != npos) {
            break;
        }
        item.lines += u"\r\n";
        item.lines += line.text();
        if (auto v = line.After(u"APPLIESTO:")) {
            item.appliesTo = AppliesTo(*v);
        }
        if (auto v = line.After(u"NADOWHERE:")) {
            item.actAs = ActAs(*v);
        }
    }
    model.tasks.push_back(std::move(item));
    return i; // the end line (or one past the section) is not scanned again
}

void ParseMiscellaneous(SectionLines content, UninstallModel& model, NumberReader& numbers,
                        const UniformRandom& random) {
    auto& misc = model.misc;
    KeyLine line;
    for (std::size_t i = 0; i < content.size(); ++i) {
        line.Assign(content[i]);
        if (line.upper().starts_with(u"LANGUAGE:")) {
            misc.language = numbers.Int16(line.Cut(9));
        }
        if (auto v = line.After(u"LANGUAGENAME:")) {
            misc.languageName = *v;
        }
        if (auto v = line.After(u"LANGUAGEFORCE:")) {
            misc.languageForce = *v;
        }
        if (auto v = line.After(u"PATCHESINCLUDED:")) {
            misc.patchesIncluded = *v;
        }
        if (auto v = line.After(u"AUTOKEEPEXTRAFILES:")) {
            misc.autoKeepExtraFiles = numbers.Int16(*v);
        }
        if (auto v = line.After(u"UNINSTDIAG:")) {
            misc.uninstDiag = *v;
        }
        if (auto v = line.After(u"OVFOLDERNUM:")) {
            misc.overwriteFolderNumber = numbers.Int16(*v);
        }
        if (auto v = line.After(u"SFBFOLDERNUM:")) {
            misc.systemBackupFolderNumber = numbers.Int16(*v);
        }
        if (auto v = line.After(u"ADDEDAUTORUNUNINSTALLTO:")) {
            misc.addedAutorunUninstallTo = *v;
        }
        if (auto v = line.After(u"UNINSTALLSHELLREFRESH:")) {
            misc.uninstallShellRefresh = numbers.Int16(*v);
        }
        if (auto v = line.After(u"DISPLAYVERSION:")) {
            misc.displayVersion = numbers.Int16(*v);
        }
        if (auto v = line.After(u"PROCESSCLOSEMODE:")) {
            misc.processCloseMode = numbers.Int16(*v);
        }
        if (auto v = line.After(u"NOVIRTUALSTOREPROCESS:")) {
            misc.noVirtualStoreProcess = numbers.Flag(*v);
        }
        if (auto v = line.After(u"OPENURLUNINSTALL:")) {
            ParseOpenUrl(*v, misc, random);
        }
        if (auto at = line.Find(u"MODIFYRIGHTS:"); at != npos) {
            ParseRights(line, at, model);
        }
        if (auto at = line.Find(u"ACLCUSTOMLINE:"); at != npos) {
            ParseAclLine(line, at, model);
        }
        if (auto v = line.After(u"TASKSCHEDULERITEM:")) {
            i = ParseTaskItem(content, i, *v, model);
        }
    }
    if (misc.languageName.empty() && misc.language > 0) {
        misc.languageName = LanguageNameForNumber(misc.language);
    }
}

void ParseRunPrograms(SectionLines content, UninstallModel& model) {
    KeyLine line;
    for (const auto& raw : content) {
        line.Assign(raw);
        if (line.text().empty()) {
            continue;
        }
        RunProgramItem item;
        const std::size_t noWait = line.Find(u"<NOWAIT>");
        const std::size_t asUser = line.Find(u"<NARUNASNA>");
        item.wait = noWait == npos;
        item.runAsLoggedOnUser = asUser != npos;
        item.commandLine = TrimView(line.Cut(0, std::min(noWait, asUser)));
        model.runPrograms.push_back(std::move(item));
    }
}

} // namespace

void SplitDefinitionLines(std::vector<std::u16string> lines, UninstallModel& model) {
    model.generalLines.clear();
    model.fileList.clear();
    model.keepList.clear();
    model.fileList.reserve(lines.size());
    bool inFiles = false;
    for (auto& raw : lines) {
        const FilesTag tag = FilesTagOf(raw);
        if (tag == FilesTag::Open) {
            inFiles = true;
            model.generalLines.push_back(std::move(raw));
            continue;
        }
        if (tag == FilesTag::Close) {
            inFiles = false;
            model.generalLines.push_back(std::move(raw));
            continue;
        }
        if (!inFiles) {
            model.generalLines.push_back(std::move(raw));
            continue;
        }
        if (raw.starts_with(kKeepPrefix)) {
            // An empty keep path would match every deletion; it keeps nothing.
            auto keep = Trim(std::u16string_view(raw).substr(5));
            if (!keep.empty()) {
                model.keepList.push_back(std::move(keep));
            }
            continue;
        }
        const bool trimmed = !raw.empty() && raw.front() != u' ' && raw.front() != u'\t' &&
                             raw.back() != u' ' && raw.back() != u'\t';
        std::u16string entry = trimmed ? std::move(raw) : Trim(raw);
        if (entry.empty()) {
            continue;
        }
        if (entry.back() == u'\\') {
            entry += u"*.*";
        }
        model.fileList.push_back(std::move(entry));
    }
}

Status ReadDefinitionFile(WindowsSystem& os, const std::u16string& path, UninstallModel& model) {
    // The installation stores the file hidden and read-only.
    (void)os.SetAttributes(path, kAttrNormal);
    auto file = ReadTextFile(os, os, path);
    if (!file.ok()) {
        return file.status();
    }
    SplitDefinitionLines(std::move(file.value().lines), model);
    model.codePage = file.value().codePage;
    return Status::Success();
}

bool FindSections(UninstallModel& model) {
    struct Tag {
        std::u16string_view text;
        std::size_t SectionTags::*field;
        SectionTags SectionPositions::*section;
    };
    static const std::array<Tag, 10> kTags = {{
        {u"<PROGRAMINFO>", &SectionTags::open, &SectionPositions::programInfo},
        {u"</PROGRAMINFO>", &SectionTags::close, &SectionPositions::programInfo},
        {u"<REGISTRY>", &SectionTags::open, &SectionPositions::registry},
        {u"</REGISTRY>", &SectionTags::close, &SectionPositions::registry},
        {u"<MISCELLANEOUS>", &SectionTags::open, &SectionPositions::miscellaneous},
        {u"</MISCELLANEOUS>", &SectionTags::close, &SectionPositions::miscellaneous},
        {u"<REMOVEPROGRAMFOLDERS>", &SectionTags::open, &SectionPositions::removeProgramFolders},
        {u"</REMOVEPROGRAMFOLDERS>", &SectionTags::close, &SectionPositions::removeProgramFolders},
        {u"<RUNPROGRAMS>", &SectionTags::open, &SectionPositions::runPrograms},
        {u"</RUNPROGRAMS>", &SectionTags::close, &SectionPositions::runPrograms},
    }};
    model.sections = SectionPositions{};
    for (std::size_t n = 1; n <= model.generalLines.size(); ++n) {
        const std::u16string_view line = model.generalLines[n - 1];
        for (auto at = NextTagStart(line, 0); at != npos; at = NextTagStart(line, at + 1)) {
            const std::u16string_view rest = line.substr(at);
            for (const auto& tag : kTags) {
                if (StartsWithNoCase(rest, tag.text)) {
                    (model.sections.*(tag.section)).*(tag.field) = n;
                }
            }
        }
    }
    return model.sections.programInfo.open != 0 && model.sections.programInfo.close != 0;
}

bool ParseDefinitionKeys(UninstallModel& model, const UniformRandom& random) {
    NumberReader numbers;
    model.deleteKeys.clear();
    model.deleteValues.clear();
    model.createKeys.clear();
    model.setKeyValues.clear();
    model.misc = MiscellaneousSettings{};
    model.runPrograms.clear();
    model.removeFolders.clear();
    model.tasks.clear();
    model.rights.clear();
    model.aclLines.clear();

    ParseProgramInfo(SectionContent(model, model.sections.programInfo), model.program, numbers);
    if (numbers.failed() || model.fileList.empty()) {
        return false;
    }
    ParseRegistry(SectionContent(model, model.sections.registry), model, numbers);
    ParseMiscellaneous(SectionContent(model, model.sections.miscellaneous), model, numbers,
                       random);
    ParseRunPrograms(SectionContent(model, model.sections.runPrograms), model);
    for (const auto& raw : SectionContent(model, model.sections.removeProgramFolders)) {
        const auto folder = TrimView(raw);
        if (!folder.empty()) {
            model.removeFolders.emplace_back(folder);
        }
    }
    return !numbers.failed();
}

std::u16string LanguageNameForNumber(int number) {
    static constexpr std::array<std::u16string_view, 12> kNames = {u"ENGLISH",
                                                                   u"FRENCH",
                                                                   u"SPANISH",
                                                                   u"GERMAN",
                                                                   u"ITALIAN",
                                                                   u"DUTCH",
                                                                   u"PORTUGUESE",
                                                                   u"JAPANESE",
                                                                   u"KOREAN",
                                                                   u"CHINESE (TRADITIONAL)",
                                                                   u"CHINESE (SIMPLIFIED)",
                                                                   u"RUSSIAN"};
    if (number <= 0 || number % 100 != 0 || number / 100 > 12) {
        return {};
    }
    return std::u16string(kNames[static_cast<std::size_t>(number / 100 - 1)]);
}

} // namespace ombrix
