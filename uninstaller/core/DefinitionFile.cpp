#include "core/DefinitionFile.h"

#include "core/Text.h"
#include "core/TextFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace ombrix {

namespace {

constexpr auto npos = std::u16string::npos;

// A content line: its trimmed text and the upper-cased copy the keys are searched in.
struct KeyLine {
    std::u16string text;
    std::u16string upper;

    explicit KeyLine(std::u16string_view raw) : text(Trim(raw)), upper(ToUpper(text)) {}

    std::size_t Find(std::u16string_view key, std::size_t from = 0) const {
        return upper.find(key, from);
    }
    // Text after the key's first occurrence, unchanged; nothing when the key is absent.
    std::optional<std::u16string> After(std::u16string_view key) const {
        const std::size_t at = upper.find(key);
        if (at == npos) {
            return std::nullopt;
        }
        return text.substr(at + key.size());
    }
    std::u16string Cut(std::size_t from, std::size_t to = npos) const {
        if (from >= text.size()) {
            return {};
        }
        return text.substr(from, to == npos ? npos : to - from);
    }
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

std::vector<std::u16string> SectionContent(const UninstallModel& model, SectionTags tags) {
    std::vector<std::u16string> content;
    if (tags.open == 0 || tags.close <= tags.open + 1) {
        return content;
    }
    for (std::size_t n = tags.open + 1; n < tags.close && n <= model.generalLines.size(); ++n) {
        content.push_back(model.generalLines[n - 1]);
    }
    return content;
}

RegistryView TakeViewPrefix(std::u16string& key) {
    const std::u16string upper = ToUpper(key);
    RegistryView view = RegistryView::Default;
    if (upper.starts_with(u"[64BIT]")) {
        view = RegistryView::View64;
    } else if (upper.starts_with(u"[32BIT]")) {
        view = RegistryView::View32;
    } else {
        return view;
    }
    key = Trim(std::u16string_view(key).substr(7));
    return view;
}

void ParseProgramInfo(const std::vector<std::u16string>& content, ProgramInfo& info,
                      NumberReader& numbers) {
    info = ProgramInfo{};
    for (const auto& raw : content) {
        const KeyLine line(raw);
        if (auto v = line.After(u"NAME:")) {
            info.name = *v;
        }
        if (auto v = line.After(u"VERSION:")) {
            info.version = IsBlank(*v) ? std::u16string() : u" " + *v;
        }
        if (auto v = line.After(u"TYPE:")) {
            info.isPatch = ToUpper(Trim(*v)) == u"PATCH";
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
    item.key = Trim(line.Cut(keyEnd, valueAt));
    item.name = Trim(line.Cut(valueAt + 7, toAt));
    const std::size_t dataAt = toAt + 4;
    const std::size_t typeAt = line.Find(u"<TYPE>", dataAt);
    const std::size_t ifAt = line.Find(u"<IF>", dataAt);
    item.data = Trim(line.Cut(dataAt, typeAt != npos ? typeAt : ifAt));
    if (typeAt != npos) {
        const std::size_t typeIfAt = line.Find(u"<IF>", typeAt + 6);
        auto type = ToUpper(Trim(line.Cut(typeAt + 6, typeIfAt)));
        if (!type.empty()) {
            item.type = std::move(type);
        }
    }
    if (ifAt != npos) {
        const std::size_t usingAfterIf = line.Find(u"<USING>", ifAt + 4);
        item.condition = Trim(line.Cut(ifAt + 4, usingAfterIf));
    }
    const std::size_t usingAt = line.Find(u"<USING>", dataAt);
    if (usingAt != npos) {
        const std::size_t lineNumAt = line.Find(u"<LINENUM>", usingAt + 7);
        item.usingFile = Trim(line.Cut(usingAt + 7, lineNumAt));
        if (lineNumAt != npos) {
            item.usingLine = numbers.Int16(line.Cut(lineNumAt + 9));
        }
    }
    item.view = TakeViewPrefix(item.key);
    model.setKeyValues.push_back(std::move(item));
}

void ParseRegistry(const std::vector<std::u16string>& content, UninstallModel& model,
                   NumberReader& numbers) {
    for (const auto& raw : content) {
        const KeyLine line(raw);
        if (auto at = line.Find(u"DELETEKEY:"); at != npos) {
            DeleteKeyItem item{Trim(line.Cut(at + 10)), RegistryView::Default};
            item.view = TakeViewPrefix(item.key);
            model.deleteKeys.push_back(std::move(item));
        }
        if (auto at = line.Find(u"DELETEVALUE:"); at != npos) {
            const std::size_t valueAt = line.Find(u"<VALUE>", at + 12);
            if (valueAt != npos) {
                DeleteValueItem item{Trim(line.Cut(at + 12, valueAt)), Trim(line.Cut(valueAt + 7)),
                                     RegistryView::Default};
                item.view = TakeViewPrefix(item.key);
                model.deleteValues.push_back(std::move(item));
            }
        }
        if (auto at = line.Find(u"CREATEKEY:"); at != npos) {
            CreateKeyItem item{Trim(line.Cut(at + 10)), RegistryView::Default};
            item.view = TakeViewPrefix(item.key);
            model.createKeys.push_back(std::move(item));
        }
        if (auto at = line.Find(u"SETKEYVALUE:"); at != npos) {
            ParseSetKeyValue(line, at, model, numbers);
        }
    }
}

void ParseOpenUrl(const std::u16string& value, MiscellaneousSettings& misc,
                  const UniformRandom& random) {
    const std::size_t randomAt = ToUpper(value).find(u"<RANDOM>");
    if (randomAt == npos) {
        misc.openUrlUninstall = value;
        return;
    }
    misc.openUrlUninstall = Trim(std::u16string_view(value).substr(0, randomAt));
    const double n = ReadNumber(std::u16string_view(value).substr(randomAt + 8));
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
    item.account = Trim(line.Cut(keyEnd, typeAt));
    const std::size_t rightAt = line.Find(u"<RIGHT>", typeAt + 6);
    if (rightAt != npos) {
        const std::u16string type = ToUpper(line.Cut(typeAt + 6, rightAt));
        if (type.find(u"ADD") != npos) {
            item.add = true;
        }
        if (type.find(u"REM") != npos) {
            item.add = false;
        }
        item.right = Trim(line.Cut(rightAt + 7));
    }
    model.rights.push_back(std::move(item));
}

void ParseAclLine(const KeyLine& line, std::size_t keyAt, UninstallModel& model) {
    const std::size_t keyEnd = keyAt + 14; // "ACLCUSTOMLINE:"
    const std::size_t impAt = line.Find(u"<IMP>", keyEnd);
    if (impAt == npos) {
        model.aclLines.push_back({line.Cut(keyEnd), false});
        return;
    }
    model.aclLines.push_back({line.Cut(keyEnd, impAt), true});
    model.misc.importantAclLine = true;
}

int AppliesTo(const std::u16string& value) {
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

int ActAs(const std::u16string& value) {
    const std::u16string v = ToUpper(value);
    const auto has = [&v](std::u16string_view part) {
        return v.find(part) != npos;
    };
    int result = 0;
    if (has(u"NONADMIN") || has(u"NON-ADMIN") || has(u"2")) {
        result = 2;
    }
    if (Trim(v).starts_with(u"ADMIN")) {
        result = 1;
    }
    if (has(u"1")) {
        result = 1;
    }
    return result;
}

// Reads a TASKSCHEDULERITEM block starting at content[index]; returns the index of the last
// line that belongs to it (its end line when there is one).
std::size_t ParseTaskItem(const std::vector<std::u16string>& content, std::size_t index,
                          const std::u16string& name, UninstallModel& model) {
    TaskItem item;
    item.name = name;
    std::size_t i = index + 1;
    for (; i < content.size(); ++i) {
        const KeyLine line(content[i]);
        if (line.Find(u"/TASKSCHEDULERITEM") != npos) {
            break;
        }
        item.lines += u"\r\n" + line.text;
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

void ParseMiscellaneous(const std::vector<std::u16string>& content, UninstallModel& model,
                        NumberReader& numbers, const UniformRandom& random) {
    auto& misc = model.misc;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const KeyLine line(content[i]);
        if (line.upper.starts_with(u"LANGUAGE:")) {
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

void ParseRunPrograms(const std::vector<std::u16string>& content, UninstallModel& model) {
    for (const auto& raw : content) {
        const KeyLine line(raw);
        if (line.text.empty()) {
            continue;
        }
        RunProgramItem item;
        const std::size_t noWait = line.Find(u"<NOWAIT>");
        const std::size_t asUser = line.Find(u"<NARUNASNA>");
        item.wait = noWait == npos;
        item.runAsLoggedOnUser = asUser != npos;
        item.commandLine = Trim(line.Cut(0, std::min(noWait, asUser)));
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
        // Only a line with "<" can hold a tag; most lines are file entries without one.
        const std::u16string upper =
            raw.find(u'<') == npos ? std::u16string() : ToUpper(Trim(raw));
        if (upper.find(u"<UNINSTALLFILES>") != npos) {
            inFiles = true;
            model.generalLines.push_back(raw);
            continue;
        }
        if (upper.find(u"</UNINSTALLFILES>") != npos) {
            inFiles = false;
            model.generalLines.push_back(raw);
            continue;
        }
        if (!inFiles) {
            model.generalLines.push_back(std::move(raw));
            continue;
        }
        if (raw.starts_with(u"KEEP:")) {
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
        const std::u16string upper = ToUpper(Trim(model.generalLines[n - 1]));
        if (upper.find(u'<') == npos) {
            continue;
        }
        for (const auto& tag : kTags) {
            if (upper.find(tag.text) != npos) {
                (model.sections.*(tag.section)).*(tag.field) = n;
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
        auto folder = Trim(raw);
        if (!folder.empty()) {
            model.removeFolders.push_back(std::move(folder));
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
