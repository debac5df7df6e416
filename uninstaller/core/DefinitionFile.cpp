/*
 * Turns the lines of an uninstall definition into the lists and settings of an UninstallModel.
 * Control runs in a fixed order: the file is read and split into general lines, file list and keep
 * list, then the section tags are located in the general lines, then each section is parsed. The
 * later steps rest on the earlier ones, because the tag positions are line numbers in
 * model.generalLines and the last step refuses an empty file list. Keys are matched in any letter
 * case, while values keep their own case unless a parser upper-cases them. One number reader is
 * shared by the parsers, so a number that does not fit 16 bits makes the whole parse report
 * failure at the end.
 */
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
// Compared with the raw line, so it counts only in upper case and at the very first position.
// SplitDefinitionLines cuts 5 code units for it, and that number has to follow any change of this
// text.
constexpr std::u16string_view kKeepPrefix = u"KEEP:";

// Keys and markers that carry text after them; the parsers cut at their lengths.
constexpr std::u16string_view kView64Prefix = u"[64BIT]";
constexpr std::u16string_view kView32Prefix = u"[32BIT]";
constexpr std::u16string_view kDeleteKeyKey = u"DELETEKEY:";
constexpr std::u16string_view kDeleteValueKey = u"DELETEVALUE:";
constexpr std::u16string_view kCreateKeyKey = u"CREATEKEY:";
constexpr std::u16string_view kSetKeyValueKey = u"SETKEYVALUE:";
constexpr std::u16string_view kValueTag = u"<VALUE>";
constexpr std::u16string_view kToTag = u"<TO>";
constexpr std::u16string_view kTypeTag = u"<TYPE>";
constexpr std::u16string_view kIfTag = u"<IF>";
constexpr std::u16string_view kUsingTag = u"<USING>";
constexpr std::u16string_view kLineNumTag = u"<LINENUM>";
constexpr std::u16string_view kRandomTag = u"<RANDOM>";
constexpr std::u16string_view kModifyRightsKey = u"MODIFYRIGHTS:";
constexpr std::u16string_view kRightTag = u"<RIGHT>";
constexpr std::u16string_view kAclCustomLineKey = u"ACLCUSTOMLINE:";
constexpr std::u16string_view kImpTag = u"<IMP>";
constexpr std::u16string_view kLanguageKey = u"LANGUAGE:";

// Position just after a key or marker found at `at`.
constexpr std::size_t EndOf(std::size_t at, std::u16string_view tag) {
    // A "<VALUE>" found at 20 ends at 27, the first position of the text after it. `at` must be a
    // real position, so callers rule out npos first.
    return at + tag.size();
}

// Tags are found in the trimmed, upper-cased line. Every tag begins with "<" and none begins or
// ends with a blank, so a tag is there exactly when it starts, in any case, at one of the line's
// "<": most lines have none, and no line is copied.
std::size_t NextTagStart(std::u16string_view line, std::size_t from) {
    // `from` may equal the line's length, which happens when the last "<" is the final character
    // and the caller goes on at at + 1; the search range is then empty and npos comes back. A
    // larger `from` is not allowed.
    const auto at = std::find(line.begin() + static_cast<std::ptrdiff_t>(from), line.end(), u'<');
    return at == line.end() ? npos : static_cast<std::size_t>(at - line.begin());
}

enum class FilesTag { None, Open, Close };

// The opening tag wins when a line holds both.
FilesTag FilesTagOf(std::u16string_view line) {
    // A closing tag is only remembered here, since an opening tag further along the same line
    // would still win.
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
    // The text is a view into `raw`, so the string behind it must outlive this line's use; a
    // temporary must not be passed. Views handed out by After and Cut point into that string too
    // and not into the reused buffer, so they survive the next Assign.
    void Assign(std::u16string_view raw) {
        text_ = TrimView(raw);
        ToUpperInto(text_, upper_);
    }

    std::u16string_view text() const { return text_; }
    std::u16string_view upper() const { return upper_; }

    // Keys must be passed in upper case, because the search runs in the upper-cased copy. A `from`
    // past the end simply finds nothing.
    std::size_t Find(std::u16string_view key, std::size_t from = 0) const {
        return upper_.find(key, from);
    }
    // Text after the key's first occurrence, unchanged; nothing when the key is absent.
    std::optional<std::u16string_view> After(std::u16string_view key) const {
        // The key may stand anywhere in the line, not just at its start. Blanks after it are kept:
        // "Name: Foo" gives " Foo" for NAME:, so callers that need a clean value trim it
        // themselves.
        const std::size_t at = upper_.find(key);
        if (at == npos) {
            return std::nullopt;
        }
        return text_.substr(at + key.size());
    }
    // The text from `from` up to, but not including, `to`; npos means up to the end, which lets
    // callers pass the result of a failed Find straight in. A `to` below `from` would wrap around
    // in the subtraction, so callers look for the end marker only behind the start.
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
    // The failure is remembered and never reset, and parsing goes on with 0. This way the parsers
    // need no error path of their own, and ParseDefinitionKeys asks once for the result.
    std::int16_t Int16(std::u16string_view text) {
        auto value = ToInt16(ReadNumber(text));
        if (!value) {
            failed_ = true;
            return 0;
        }
        return *value;
    }
    // Any number other than 0 counts as set, -1 included. One that does not fit gives false and
    // also marks the parse as failed.
    bool Flag(std::u16string_view text) { return Int16(text) != 0; }
    bool failed() const { return failed_; }

private:
    bool failed_ = false;
};

using SectionLines = std::span<const std::u16string>;

// The general lines strictly between a section's tags (numbered from 1); empty without the
// opening tag.
SectionLines SectionContent(const UninstallModel& model, SectionTags tags) {
    // This one test covers a missing opening tag, a missing closing tag (0), a closing tag before
    // the opening one, and two tags with nothing between them.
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
    // "[64bit] HKLM\Software\X" becomes "HKLM\Software\X" with View64. The text is trimmed before
    // the test, so that blanks cannot hide the prefix, and again after the cut.
    std::u16string_view key = TrimView(text);
    RegistryView view = RegistryView::Default;
    if (StartsWithNoCase(key, kView64Prefix)) {
        view = RegistryView::View64;
    } else if (StartsWithNoCase(key, kView32Prefix)) {
        view = RegistryView::View32;
    } else {
        return {std::u16string(key), view};
    }
    // One cut serves both prefixes, which is right only while they have the same length.
    static_assert(kView64Prefix.size() == kView32Prefix.size());
    return {std::u16string(TrimView(key.substr(kView64Prefix.size()))), view};
}

// Starts from a fresh ProgramInfo, so keys that are absent keep their defaults. Every line is
// tested for every key; when a key appears in several lines, the last one counts.
void ParseProgramInfo(SectionLines content, ProgramInfo& info, NumberReader& numbers) {
    info = ProgramInfo{};
    KeyLine line;
    for (const auto& raw : content) {
        line.Assign(raw);
        if (auto v = line.After(u"NAME:")) {
            info.name = *v;
        }
        if (auto v = line.After(u"VERSION:")) {
            // A blank is put in front of a version that is there, "VERSION:1.2" giving " 1.2",
            // while a blank version becomes empty and leaves no lone space behind.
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

// Takes apart a line such as
// "SETKEYVALUE:key<VALUE>name<TO>data<TYPE>type<IF>condition<USING>file<LINENUM>3". <VALUE> and
// <TO> are required, and without them the line adds nothing; the tags after the data are optional
// and leave the item's defaults in place when absent. `keyAt` is the position where the caller
// found the key.
void ParseSetKeyValue(const KeyLine& line, std::size_t keyAt, UninstallModel& model,
                      NumberReader& numbers) {
    const std::size_t keyEnd = EndOf(keyAt, kSetKeyValueKey);
    const std::size_t valueAt = line.Find(kValueTag, keyEnd);
    std::size_t toAt = line.Find(kToTag);
    if (valueAt == npos || toAt == npos || toAt < keyAt) {
        return;
    }
    // The first <TO> can lie between the key and <VALUE>. The one that counts comes after <VALUE>,
    // since the name is cut between the two and its end must not lie before its start.
    if (toAt < valueAt) {
        toAt = line.Find(kToTag, valueAt);
        if (toAt == npos) {
            return;
        }
    }
    SetKeyValueItem item;
    auto path = ReadKeyPath(line.Cut(keyEnd, valueAt));
    item.key = std::move(path.key);
    item.view = path.view;
    item.name = TrimView(line.Cut(EndOf(valueAt, kValueTag), toAt));
    const std::size_t dataAt = EndOf(toAt, kToTag);
    const std::size_t typeAt = line.Find(kTypeTag, dataAt);
    const std::size_t ifAt = line.Find(kIfTag, dataAt);
    // The data ends at <TYPE>, or else at <IF>. With neither, ifAt is npos and the cut runs to the
    // end of the line.
    item.data = TrimView(line.Cut(dataAt, typeAt != npos ? typeAt : ifAt));
    if (typeAt != npos) {
        const std::size_t typeEnd = EndOf(typeAt, kTypeTag);
        auto type = ToUpper(TrimView(line.Cut(typeEnd, line.Find(kIfTag, typeEnd))));
        // An empty <TYPE> is treated like a missing one, so the default type of the item stays.
        if (!type.empty()) {
            item.type = std::move(type);
        }
    }
    if (ifAt != npos) {
        const std::size_t ifEnd = EndOf(ifAt, kIfTag);
        item.condition = TrimView(line.Cut(ifEnd, line.Find(kUsingTag, ifEnd)));
    }
    // Searched from the data on and not from <IF>, so a file can be named without a condition.
    const std::size_t usingAt = line.Find(kUsingTag, dataAt);
    if (usingAt != npos) {
        const std::size_t usingEnd = EndOf(usingAt, kUsingTag);
        const std::size_t lineNumAt = line.Find(kLineNumTag, usingEnd);
        item.usingFile = TrimView(line.Cut(usingEnd, lineNumAt));
        if (lineNumAt != npos) {
            // A line number that does not fit fails the whole parse, although the item itself is
            // still added.
            item.usingLine = numbers.Int16(line.Cut(EndOf(lineNumAt, kLineNumTag)));
        }
    }
    model.setKeyValues.push_back(std::move(item));
}

// The four keys go to four separate lists. Each list keeps the order of its lines, but the order
// between, say, a deletion and a creation is not recorded.
void ParseRegistry(SectionLines content, UninstallModel& model, NumberReader& numbers) {
    KeyLine line;
    for (const auto& raw : content) {
        line.Assign(raw);
        if (auto at = line.Find(kDeleteKeyKey); at != npos) {
            auto path = ReadKeyPath(line.Cut(EndOf(at, kDeleteKeyKey)));
            model.deleteKeys.push_back({std::move(path.key), path.view});
        }
        if (auto at = line.Find(kDeleteValueKey); at != npos) {
            const std::size_t keyEnd = EndOf(at, kDeleteValueKey);
            const std::size_t valueAt = line.Find(kValueTag, keyEnd);
            // Without <VALUE> the line is dropped. With the tag but nothing after it, the entry is
            // added with an empty name.
            if (valueAt != npos) {
                auto path = ReadKeyPath(line.Cut(keyEnd, valueAt));
                auto name = std::u16string(TrimView(line.Cut(EndOf(valueAt, kValueTag))));
                model.deleteValues.push_back({std::move(path.key), std::move(name), path.view});
            }
        }
        if (auto at = line.Find(kCreateKeyKey); at != npos) {
            auto path = ReadKeyPath(line.Cut(EndOf(at, kCreateKeyKey)));
            model.createKeys.push_back({std::move(path.key), path.view});
        }
        if (auto at = line.Find(kSetKeyValueKey); at != npos) {
            ParseSetKeyValue(line, at, model, numbers);
        }
    }
}

// Stores the address, or with "<RANDOM>n" keeps it in only one of n cases on average. The marker
// is searched in an upper-cased copy, whose positions also hold for the original text.
void ParseOpenUrl(std::u16string_view value, MiscellaneousSettings& misc,
                  const UniformRandom& random) {
    const std::size_t randomAt = ToUpper(value).find(kRandomTag);
    if (randomAt == npos) {
        misc.openUrlUninstall = value;
        return;
    }
    misc.openUrlUninstall = TrimView(value.substr(0, randomAt));
    const double n = ReadNumber(value.substr(EndOf(randomAt, kRandomTag)));
    if (n > 0) {
        // For a draw from 0 up to but not including 1, and a whole n, r is a number from 1 to n,
        // and only 1 keeps the address. With n = 4 a draw of 0.2 gives floor(1.8) = 1 and keeps
        // it; 0.25 gives 2 and clears it. Without a random source the draw is 0, r is 1 and the
        // address stays. An n of 0 or less skips the draw and keeps it too.
        const double draw = random ? random() : 0.0;
        const double r = std::floor(n * draw + 1);
        if (r != 1) {
            misc.openUrlUninstall.clear();
        }
    }
}

// Reads "MODIFYRIGHTS:account<TYPE>add or rem<RIGHT>right". A line without <TYPE> is dropped; one
// without <RIGHT> still adds an item that has its account, with the defaults for the rest.
void ParseRights(const KeyLine& line, std::size_t keyAt, UninstallModel& model) {
    const std::size_t keyEnd = EndOf(keyAt, kModifyRightsKey);
    const std::size_t typeAt = line.Find(kTypeTag, keyEnd);
    if (typeAt == npos) {
        return;
    }
    RightsItem item;
    item.account = TrimView(line.Cut(keyEnd, typeAt));
    const std::size_t typeEnd = EndOf(typeAt, kTypeTag);
    const std::size_t rightAt = line.Find(kRightTag, typeEnd);
    if (rightAt != npos) {
        const std::u16string type = ToUpper(line.Cut(typeEnd, rightAt));
        if (type.find(u"ADD") != npos) {
            item.add = true;
        }
        // Tested after ADD, so removal wins when the text holds both words. With neither, the
        // item's default direction stays.
        if (type.find(u"REM") != npos) {
            item.add = false;
        }
        item.right = TrimView(line.Cut(EndOf(rightAt, kRightTag)));
    }
    model.rights.push_back(std::move(item));
}

// The line's text is stored untrimmed. <IMP> ends it, marks this line as important and also sets a
// flag for the whole model, so a reader need not search the list.
void ParseAclLine(const KeyLine& line, std::size_t keyAt, UninstallModel& model) {
    const std::size_t keyEnd = EndOf(keyAt, kAclCustomLineKey);
    const std::size_t impAt = line.Find(kImpTag, keyEnd);
    if (impAt == npos) {
        model.aclLines.push_back({std::u16string(line.Cut(keyEnd)), false});
        return;
    }
    model.aclLines.push_back({std::u16string(line.Cut(keyEnd, impAt)), true});
    model.misc.importantAclLine = true;
}

// Tested in this order, a later match overriding an earlier one.
TaskAppliesTo AppliesTo(std::u16string_view value) {
    const std::u16string v = ToUpper(value);
    const auto has = [&v](std::u16string_view part) {
        return v.find(part) != npos;
    };
    TaskAppliesTo result = TaskAppliesTo::All;
    if (has(u"ALL") || has(u"0")) {
        result = TaskAppliesTo::All;
    }
    if (has(u"NONADMIN") || has(u"NON-ADMIN") || has(u"2")) {
        result = TaskAppliesTo::NonAdministratorsOnly;
    }
    // "NONADMIN" and "NON-ADMIN" contain "ADMIN" as well, so this match must not replace a result
    // already set to non-administrators. A "1" is tested last and overrides everything before it;
    // text that matches nothing leaves All.
    if (has(u"ADMIN") && result != TaskAppliesTo::NonAdministratorsOnly) {
        result = TaskAppliesTo::AdministratorsOnly;
    }
    if (has(u"1")) {
        result = TaskAppliesTo::AdministratorsOnly;
    }
    return result;
}

// As in AppliesTo, later tests override earlier ones, but text that matches nothing gives NotSet.
TaskActAs ActAs(std::u16string_view value) {
    const std::u16string v = ToUpper(value);
    const auto has = [&v](std::u16string_view part) {
        return v.find(part) != npos;
    };
    TaskActAs result = TaskActAs::NotSet;
    if (has(u"NONADMIN") || has(u"NON-ADMIN") || has(u"2")) {
        result = TaskActAs::LoggedOnUser;
    }
    // Only a text that begins with "ADMIN" counts here, which keeps "NONADMIN" and "NON-ADMIN" at
    // LoggedOnUser without a further check.
    if (TrimView(v).starts_with(u"ADMIN")) {
        result = TaskActAs::Administrator;
    }
    if (has(u"1")) {
        result = TaskActAs::Administrator;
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
        // The end marker is looked for without its brackets and anywhere in the line. If it never
        // comes, the block takes all remaining lines of the section and i ends at content.size().
        if (line.Find(u"/TASKSCHEDULERITEM") != npos) {
            break;
        }
        // The break goes before each line, so the text of a block with lines A and B is
        // "\r\nA\r\nB". Lines with the keys read below are part of that text too.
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

// Fills model.misc and also the rights, access control lines and tasks, which share this section.
// The loop runs by index, because a task block takes several lines at once.
void ParseMiscellaneous(SectionLines content, UninstallModel& model, NumberReader& numbers,
                        const UniformRandom& random) {
    auto& misc = model.misc;
    KeyLine line;
    for (std::size_t i = 0; i < content.size(); ++i) {
        line.Assign(content[i]);
        // Unlike the other keys here this one must begin the line, so the same word inside another
        // key's value is not read as the language number.
        if (line.upper().starts_with(kLanguageKey)) {
            misc.language = numbers.Int16(line.Cut(kLanguageKey.size()));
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
        if (auto at = line.Find(kModifyRightsKey); at != npos) {
            ParseRights(line, at, model);
        }
        if (auto at = line.Find(kAclCustomLineKey); at != npos) {
            ParseAclLine(line, at, model);
        }
        if (auto v = line.After(u"TASKSCHEDULERITEM:")) {
            // i now stands on the block's end line, and the loop's own ++i moves past it. Lines
            // inside a block are therefore never tested for the other keys of this section.
            i = ParseTaskItem(content, i, *v, model);
        }
    }
    // Done after the loop, so that a LANGUAGENAME: line wins wherever it stands. With LANGUAGE:300
    // alone the name becomes SPANISH; a number without a name leaves it empty.
    if (misc.languageName.empty() && misc.language > 0) {
        misc.languageName = LanguageNameForNumber(misc.language);
    }
}

// Each line that is not blank becomes one program, in the order of the section. The two markers
// may come in either order.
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
        // npos is the largest value of its type, so the minimum is the first marker present, or
        // npos for the whole line. "setup.exe /x <NARUNASNA><NOWAIT>" gives the command "setup.exe
        // /x", not waited for and run as the logged-on user.
        item.commandLine = TrimView(line.Cut(0, std::min(noWait, asUser)));
        model.runPrograms.push_back(std::move(item));
    }
}

} // namespace

// Sorts the lines into three lists, which are emptied first. Lines with a file-list tag go whole
// to the general lines, and lines between the tags do not, so the line numbers used for sections
// count general lines and not lines of the file. Without a closing tag everything after the
// opening one belongs to the file list. The lines are taken by value so that their strings can be
// moved.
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
        // A line without blanks or tabs at its ends is moved instead of copied, which matters for
        // long file lists. Other lines go through Trim, and an empty one is skipped below.
        const bool trimmed = !raw.empty() && raw.front() != u' ' && raw.front() != u'\t' &&
                             raw.back() != u' ' && raw.back() != u'\t';
        std::u16string entry = trimmed ? std::move(raw) : Trim(raw);
        if (entry.empty()) {
            continue;
        }
        // A folder entry is turned into a pattern for its contents: "C:\App\" becomes
        // "C:\App\*.*".
        if (entry.back() == u'\\') {
            entry += u"*.*";
        }
        model.fileList.push_back(std::move(entry));
    }
}

Status ReadDefinitionFile(WindowsSystem& os, const std::u16string& path, UninstallModel& model) {
    // The installation stores the file hidden and read-only.
    (void)os.files.SetAttributes(path, kAttrNormal);
    // The result of the attribute change above is ignored; only the read decides about success.
    // When it fails, the model is left as it was.
    auto file = ReadTextFile(os.files, os.system, path, kDefinitionFileLimit);
    if (!file.ok()) {
        return file.status();
    }
    SplitDefinitionLines(std::move(file.value().lines), model);
    // Only the lines were moved out of the result, so its code page can still be read here.
    model.codePage = file.value().codePage;
    return Status::Success();
}

// Records where each section begins and ends, as line numbers in model.generalLines. Tags count
// anywhere in a line, and the last occurrence of a repeated tag wins. Only the program info
// section is required with both tags; any other may be missing and is then read as empty.
bool FindSections(UninstallModel& model) {
    struct Tag {
        std::u16string_view text;
        std::size_t SectionTags::*field;
        SectionTags SectionPositions::*section;
    };
    // Each row ties a tag to the section and to the end of it that it sets, so a further section
    // needs two more rows and no new code in the loop.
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
    // Counted from 1, because 0 stands for a tag that was not found.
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

// Needs the results of SplitDefinitionLines and FindSections. The lists and settings are reset
// first, so a second call does not add to the first one's entries. False means that a number did
// not fit or that the file list is empty.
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
    // Checked before the other sections are read; on this way out their lists stay empty.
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
    // Covers the numbers of the registry and miscellaneous sections. On false the lists are
    // already filled, so callers have to go by the result and not by what the model holds.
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
    // Only whole hundreds from 100 to 1200 have a name: 300 gives index 2, SPANISH, while 0, 350
    // and 1300 give an empty text. Ruling out 0 and below also keeps the index from going negative
    // before the cast.
    if (number <= 0 || number % 100 != 0 || number / 100 > 12) {
        return {};
    }
    return std::u16string(kNames[static_cast<std::size_t>(number / 100 - 1)]);
}

} // namespace ombrix
