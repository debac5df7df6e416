/*
 * Turns the "name: value" lines of a scheduled-task item into a typed record for creating, running
 * or deleting a task. The mode picks a key table, a symbol table and whether bad values are fatal;
 * ReadInto then splits the text and hands each known key to Store. Store works in two stages: the
 * key's conversion prepares the text, replacing symbols by their numbers, and the type of the
 * target field decides how that text is parsed. A new setting therefore needs a record field and a
 * table entry, and new parsing code only for a new kind of value.
 */
#include "core/TaskItemLines.h"

#include "core/Text.h"

#include <array>
#include <map>
#include <variant>
#include <vector>

namespace ombrix {

namespace {

using Symbols = std::map<std::u16string, long long, std::less<>>;

// The map is built on the first call and shared by later ones. Names must be entered in upper
// case, because ReplaceSymbol raises the value to upper case before the lookup.
const Symbols& CreationSymbols() {
    static const Symbols symbols = [] {
        Symbols s = {
            {u"TASK_LOGON_NONE", 0},
            {u"TASK_LOGON_PASSWORD", 1},
            {u"TASK_LOGON_S4U", 2},
            {u"TASK_LOGON_INTERACTIVE_TOKEN", 3},
            {u"TASK_LOGON_GROUP", 4},
            {u"TASK_LOGON_SERVICE_ACCOUNT", 5},
            {u"TASK_LOGON_INTERACTIVE_TOKEN_OR_PASSWORD", 6},
            {u"TASK_RUNLEVEL_HIGHEST", 1},
            {u"TASK_ACTION_EXEC", 0},
            {u"TASK_ACTION_COM_HANDLER", 5},
            {u"TASK_ACTION_SEND_EMAIL", 6},
            {u"TASK_ACTION_SHOW_MESSAGE", 7},
            {u"TASK_TRIGGER_EVENT", 0},
            {u"TASK_TRIGGER_TIME", 1},
            {u"TASK_TRIGGER_DAILY", 2},
            {u"TASK_TRIGGER_WEEKLY", 3},
            {u"TASK_TRIGGER_MONTHLY", 4},
            {u"TASK_TRIGGER_MONTHLYDOW", 5},
            {u"TASK_TRIGGER_IDLE", 6},
            {u"TASK_TRIGGER_REGISTRATION", 7},
            {u"TASK_TRIGGER_BOOT", 8},
            {u"TASK_TRIGGER_LOGON", 9},
            {u"TASK_TRIGGER_SESSION_STATE_CHANGE", 11},
            {u"TASK_CONSOLE_CONNECT", 1},
            {u"TASK_CONSOLE_DISCONNECT", 2},
            {u"TASK_REMOTE_CONNECT", 3},
            {u"TASK_REMOTE_DISCONNECT", 4},
            {u"TASK_SESSION_LOCK", 7},
            {u"TASK_SESSION_UNLOCK", 8},
            {u"TASK_COMPATIBILITY_V1", 1},
            {u"TASK_COMPATIBILITY_V2", 2},
            {u"TASK_CREATE_OR_UPDATE", 6},
            {u"THREAD_PRIORITY_BELOW_NORMAL", 7},
            {u"THREAD_PRIORITY_NORMAL", 5},
            {u"THREAD_PRIORITY_UPPERNORMAL", 4},
            {u"WEEK_1", 1},
            {u"WEEK_2", 2},
            {u"WEEK_3", 4},
            {u"WEEK_4", 8},
        };
        static constexpr std::array<const char16_t*, 7> kDays = {
            u"SUNDAY", u"MONDAY", u"TUESDAY", u"WEDNESDAY", u"THURSDAY", u"FRIDAY", u"SATURDAY"};
        for (std::size_t i = 0; i < kDays.size(); ++i) {
            // Weekdays are bits, so that a list can combine them: SUNDAY is 1, MONDAY 2, SATURDAY
            // 64. The order of the array therefore fixes the values.
            s.emplace(kDays[i], 1LL << i);
        }
        static constexpr std::array<const char16_t*, 12> kMonths = {
            u"JANUARY", u"FEBRUARY", u"MARCH",     u"APRIL",   u"MAY",      u"JUNE",
            u"JULY",    u"AUGUST",   u"SEPTEMBER", u"OCTOBER", u"NOVEMBER", u"DECEMBER"};
        for (std::size_t i = 0; i < kMonths.size(); ++i) {
            // One bit per month in the same way: JANUARY is 1, MAY 16, DECEMBER 2048.
            s.emplace(kMonths[i], 1LL << i);
        }
        for (int day = 1; day <= 31; ++day) {
            // DAY_1 is bit 0 and DAY_31 is bit 30 (1073741824), so all the days together still fit
            // a positive 32-bit number.
            s.emplace(u"DAY_" + ToDecimal(day), 1LL << (day - 1));
        }
        return s;
    }();
    return symbols;
}

// The values above 0 are separate bits and can be listed together for EXTRAFLAGS:
// TASK_RUN_AS_SELF,TASK_RUN_USE_SESSION_ID gives 1 | 4 = 5.
const Symbols& RunSymbols() {
    static const Symbols symbols = {
        {u"TASK_RUN_NO_FLAGS", 0},           {u"TASK_RUN_AS_SELF", 1},
        {u"TASK_RUN_IGNORE_CONSTRAINTS", 2}, {u"TASK_RUN_USE_SESSION_ID", 4},
        {u"TASK_RUN_USER_SID", 8},
    };
    return symbols;
}

// The symbol's number as text when the (trimmed) value names one, else the value itself.
std::u16string ReplaceSymbol(std::u16string_view value, const Symbols* symbols) {
    const std::u16string trimmed = Trim(value);
    if (symbols != nullptr) {
        // Only a value that is a symbol as a whole is replaced: "monday" becomes "2", while
        // "monday backup" stays as it is.
        if (auto it = symbols->find(ToUpper(trimmed)); it != symbols->end()) {
            return ToDecimal(it->second);
        }
    }
    return trimmed;
}

// How a key's value becomes its field.
enum class Conversion {
    Text,
    Unquoted,     // text without its double quotes
    Flag,         // True / False or a number
    Number,       // leading numeric part, range-checked
    List,         // comma-separated numbers or symbols joined by OR
    StrictNumber, // the whole value must be a number
    Time,         // a time expression
};

// A pointer to the member a key fills. The alternatives differ in type, which is how Store learns
// at compile time which parser to use. A further field type needs an alternative here and its own
// branch in Store, whose last branch treats what is left as a 32-bit number.
template <typename Record>
using Field = std::variant<std::u16string Record::*, bool Record::*, std::int16_t Record::*,
                           std::int32_t Record::*>;

// One row of a key table. Names are compared without regard to case, and the first matching row
// wins, so a name should appear once per table; two names may share a field.
template <typename Record> struct Key {
    const char16_t* name;
    Field<Record> field;
    Conversion conversion = Conversion::Text;
};

using C = TaskDefinitionRecord;
// The e-mail attachment and the expiry delay are each reachable under two names. Both rows write
// the same field, so if an item uses both names, the later line in the text decides.
const auto kCreationKeys = std::to_array<Key<C>>({
    {u"TASKNAME", &C::taskName, Conversion::Unquoted},
    {u"TASKDESC", &C::taskDesc},
    {u"TASKFOLDER", &C::taskFolder, Conversion::Unquoted},
    {u"TASKAUTHOR", &C::taskAuthor},
    {u"ACTIONTYPE", &C::actionType, Conversion::Number},
    {u"ACTIONEXE", &C::actionExe, Conversion::Unquoted},
    {u"ACTIONEXEARGS", &C::actionExeArgs},
    {u"ACTIONEXEWORKINGDIRECTORY", &C::actionExeWorkingDirectory, Conversion::Unquoted},
    {u"ACTIONSHOWMSGTEXT", &C::actionShowMsgText},
    {u"ACTIONSHOWMSGTITLE", &C::actionShowMsgTitle},
    {u"ACTIONEMAILSERVER", &C::actionEmailServer},
    {u"ACTIONEMAILFROM", &C::actionEmailFrom},
    {u"ACTIONEMAILREPLYTO", &C::actionEmailReplyTo},
    {u"ACTIONEMAILTO", &C::actionEmailTo},
    {u"ACTIONEMAILSUBJECT", &C::actionEmailSubject},
    {u"ACTIONEMAILBODY", &C::actionEmailBody},
    {u"ACTIONEMAILATTACHMENT", &C::actionEmailAttachment, Conversion::Unquoted},
    {u"ACTIONEMAILATTACHMENT(0)", &C::actionEmailAttachment, Conversion::Unquoted},
    {u"LOGONTYPE", &C::logonType, Conversion::Number},
    {u"GROUPID", &C::groupId, Conversion::Unquoted},
    {u"USERID", &C::userId, Conversion::Unquoted},
    {u"PW", &C::password},
    {u"HIDDEN", &C::hidden, Conversion::Flag},
    {u"RUNELEVATED", &C::runElevated, Conversion::Flag},
    {u"RUNELEVATEDCREATEANYWAY", &C::runElevatedCreateAnyway, Conversion::Flag},
    {u"WAKETORUN", &C::wakeToRun, Conversion::Flag},
    {u"DELETEEXPIREDTASKAFTER", &C::deleteExpiredTaskAfter},
    {u"DELETXPIREDTASKAFTER", &C::deleteExpiredTaskAfter},
    {u"PRIORITY", &C::priority, Conversion::Number},
    {u"EXECUTIONTIMELIMIT", &C::executionTimeLimit},
    {u"BLOCKHARDTERMINATE", &C::blockHardTerminate, Conversion::Flag},
    {u"NOBATTERYSTART", &C::noBatteryStart, Conversion::Flag},
    {u"STOPIFGOINGONBATTERY", &C::stopIfGoingOnBattery, Conversion::Flag},
    {u"STARTWHENAVAILABLE", &C::startWhenAvailable, Conversion::Flag},
    {u"RUNONLYIFIDLE", &C::runOnlyIfIdle, Conversion::Flag},
    {u"IDLEDURATION", &C::idleDuration},
    {u"IDLEWAITTIMEOUT", &C::idleWaitTimeout},
    {u"STOPONIDLEEND", &C::stopOnIdleEnd, Conversion::Flag},
    {u"RESTARTONIDLE", &C::restartOnIdle, Conversion::Flag},
    {u"MULTIPLEINSTANCES", &C::multipleInstances, Conversion::Number},
    {u"RESTARTCOUNT", &C::restartCount, Conversion::Number},
    {u"RESTARTINTERVAL", &C::restartInterval},
    {u"RUNONLYIFNETWORKAVAIL", &C::runOnlyIfNetworkAvail, Conversion::Flag},
    {u"NETWORKNAME", &C::networkName},
    {u"NETWORKID", &C::networkId},
    {u"TRIGGERTYPE", &C::triggerType, Conversion::Number},
    {u"TRIGGERSTARTTIME", &C::triggerStartTime, Conversion::Time},
    {u"TRIGGERSTOPTIME", &C::triggerStopTime, Conversion::Time},
    {u"TRIGGERREPEATINTERVAL", &C::triggerRepeatInterval},
    {u"TRIGGERREPEATDURATION", &C::triggerRepeatDuration},
    {u"TRIGGERREPEATSTOPATDURATIONEND", &C::triggerRepeatStopAtDurationEnd, Conversion::Flag},
    {u"TRIGGERDAYSINTERVAL", &C::triggerDaysInterval, Conversion::Number},
    {u"TRIGGERWEEKSINTERVAL", &C::triggerWeeksInterval, Conversion::Number},
    {u"TRIGGERDAYSOFWEEK", &C::triggerDaysOfWeek, Conversion::List},
    {u"TRIGGERDAYSOFMONTH", &C::triggerDaysOfMonth, Conversion::List},
    {u"TRIGGERMONTHSOFYEAR", &C::triggerMonthsOfYear, Conversion::List},
    {u"TRIGGERRUNONLASTDAYOFMONTH", &C::triggerRunOnLastDayOfMonth, Conversion::Flag},
    {u"TRIGGERWEEKSOFMONTH", &C::triggerWeeksOfMonth, Conversion::List},
    {u"TRIGGERRUNONLASTWEEKOFMONTH", &C::triggerRunOnLastWeekOfMonth, Conversion::Flag},
    {u"TRIGGERDELAY", &C::triggerDelay},
    {u"TRIGGERUSERID", &C::triggerUserId},
    {u"TRIGGERSTATECHANGE", &C::triggerStateChange, Conversion::StrictNumber},
});

using R = TaskRunRequest;
// Read leniently, unlike the creation keys: a value that cannot be converted leaves its field at
// the default and the remaining lines are still read.
const auto kRunKeys = std::to_array<Key<R>>({
    {u"TASKNAME", &R::taskName, Conversion::Unquoted},
    {u"TASKFOLDER", &R::taskFolder, Conversion::Unquoted},
    {u"EXEPARAMS", &R::exeParams},
    {u"SESSIONID", &R::sessionId, Conversion::Number},
    {u"EXTRAFLAGS", &R::extraFlags, Conversion::List},
    {u"USERACCT", &R::userAcct},
});

using D = TaskDeleteRequest;
// This table is used without symbols, so NOSTOP takes only True, False or a number.
const auto kDeleteKeys = std::to_array<Key<D>>({
    {u"TASKNAME", &D::taskName, Conversion::Unquoted},
    {u"TASKFOLDER", &D::taskFolder, Conversion::Unquoted},
    {u"NOSTOP", &D::noStop, Conversion::Flag},
});

// Drops every double quote, not just an outer pair. Trimming comes last because blanks inside the
// quotes become outer ones once the quotes are gone: `" Backup "` gives `Backup`.
std::u16string WithoutQuotes(std::u16string_view text) {
    std::u16string out;
    for (char16_t c : text) {
        if (c != u'"') {
            out += c;
        }
    }
    return Trim(out);
}

// A whole number or decimal, nothing else but blanks around it.
bool IsWholeNumber(std::u16string_view text) {
    text = TrimView(text);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        ++i;
    }
    bool digits = false;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        digits = true;
        ++i;
    }
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
            digits = true;
            ++i;
        }
    }
    // At least one digit is required on either side of the point: "5.", ".5" and "-3" pass, while
    // "+", "." and "1e3" do not.
    return digits && i == text.size();
}

// Blanks around the word and its case do not matter. A number must fill the whole text, and any
// value but zero means true: "-1" is true, "0.0" is false, "yes" and "1x" give nothing.
std::optional<bool> ReadFlag(std::u16string_view text) {
    if (EqualsNoCase(TrimView(text), u"TRUE")) {
        return true;
    }
    if (EqualsNoCase(TrimView(text), u"FALSE")) {
        return false;
    }
    if (!IsWholeNumber(text)) {
        return std::nullopt;
    }
    return ReadNumber(text) != 0.0;
}

// The elements of a list value, each a symbol or a number, joined by OR.
std::optional<std::u16string> JoinList(std::u16string_view value, const Symbols* symbols) {
    std::vector<std::u16string_view> elements;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = value.find(u',', start);
        // Without a further comma the length is computed from npos and is far too large; substr
        // cuts it at the end of the text, which yields the last element.
        elements.push_back(value.substr(start, comma - start));
        if (comma == std::u16string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    // A single element is only looked up, not parsed: "MONDAY" becomes "2", and other text goes
    // back unchanged for Store to convert by the type of the field.
    if (elements.size() == 1) {
        return ReplaceSymbol(value, symbols);
    }
    std::uint32_t bits = 0;
    for (auto element : elements) {
        auto number = ToInt32(ReadNumber(ReplaceSymbol(element, symbols)));
        if (!number) {
            return std::nullopt;
        }
        // OR rather than addition, so a repeated element changes nothing: MONDAY,WEDNESDAY,FRIDAY
        // gives 2 | 8 | 32 = 42, and so does the same list with MONDAY twice.
        bits |= static_cast<std::uint32_t>(*number);
    }
    // Goes back through the signed type so that the text stays within the 32-bit signed range; a
    // mask with the top bit set is written as a negative number.
    return ToDecimal(static_cast<std::int32_t>(bits));
}

// Converts the value and stores it; false when it cannot be converted.
template <typename Record>
bool Store(const Key<Record>& key, std::u16string_view rawValue, const Symbols* symbols,
           const TaskClock& clock, Record& record) {
    std::u16string value;
    // Flag, Number, Text, StrictNumber and Time share the default branch. Flag and Number get no
    // treatment of their own here, since the field type handles them in the visit below.
    switch (key.conversion) {
    case Conversion::Unquoted:
        // Quotes go before the lookup, since a quoted symbol would not match the table.
        value = ReplaceSymbol(WithoutQuotes(rawValue), symbols);
        break;
    case Conversion::List: {
        auto joined = JoinList(rawValue, symbols);
        if (!joined) {
            return false;
        }
        value = std::move(*joined);
        break;
    }
    default:
        value = ReplaceSymbol(rawValue, symbols);
    }
    if (key.conversion == Conversion::Time) {
        auto expanded = ExpandTaskTime(value, clock);
        if (!expanded) {
            return false;
        }
        value = std::move(*expanded);
    }
    // Checked after the symbols are replaced, so TASK_SESSION_LOCK passes as "7", while "7 days"
    // is refused instead of being read for its leading number.
    if (key.conversion == Conversion::StrictNumber && !IsWholeNumber(value)) {
        return false;
    }
    // Each branch assigns only after its conversion succeeded, so a refused value leaves the field
    // as it was, be that the default or the value of an earlier line.
    return std::visit(
        [&](auto member) -> bool {
            using T = std::remove_reference_t<decltype(record.*member)>;
            if constexpr (std::is_same_v<T, std::u16string>) {
                record.*member = std::move(value);
            } else if constexpr (std::is_same_v<T, bool>) {
                auto flag = ReadFlag(value);
                if (!flag) {
                    return false;
                }
                record.*member = *flag;
            } else if constexpr (std::is_same_v<T, std::int16_t>) {
                auto number = ToInt16(ReadNumber(value));
                if (!number) {
                    return false;
                }
                record.*member = *number;
            } else {
                auto number = ToInt32(ReadNumber(value));
                if (!number) {
                    return false;
                }
                record.*member = *number;
            }
            return true;
        },
        key.field);
}

// Walks the lines; strict: a value that cannot be converted fails the whole item.
template <typename Record, std::size_t N>
bool ReadInto(std::u16string_view lines, const std::array<Key<Record>, N>& keys,
              const Symbols* symbols, bool strict, const TaskClock& clock, Record& record) {
    std::size_t start = 0;
    // Text that ends in a line break gives one more pass with an empty line, which is skipped for
    // want of a colon. After the last line, start is two past the end and the loop stops.
    while (start <= lines.size()) {
        std::size_t end = lines.find(u"\r\n", start);
        if (end == std::u16string_view::npos) {
            end = lines.size();
        }
        const std::u16string_view line = TrimView(lines.substr(start, end - start));
        // Has to come before the continue statements below, or a skipped line would be read again
        // without end.
        start = end + 2;
        // Only the first colon separates, so values may hold more of them: "ACTIONEXE:
        // C:\Tools\a.exe" gives the value "C:\Tools\a.exe".
        const std::size_t colon = line.find(u':');
        if (colon == std::u16string_view::npos) {
            continue;
        }
        const std::u16string_view name = TrimView(line.substr(0, colon));
        const std::u16string_view value = TrimView(line.substr(colon + 1));
        // An empty value counts as not given, so it neither clears a field set earlier nor fails a
        // strict item.
        if (value.empty()) {
            continue;
        }
        // A name that is in no row is passed over, in strict reading too; strictness concerns the
        // values of known keys.
        for (const auto& key : keys) {
            if (EqualsNoCase(name, key.name)) {
                if (!Store(key, value, symbols, clock, record) && strict) {
                    return false;
                }
                break;
            }
        }
    }
    return true;
}

} // namespace

std::optional<TaskItemMode> TaskItemModeNamed(std::u16string_view mode) {
    const std::u16string_view trimmed = TrimView(mode);
    // A blank mode means creation, so an item that names no mode still has one. Any other unknown
    // word gives nothing, and ReadTaskItemLines then fails.
    if (trimmed.empty() || EqualsNoCase(trimmed, u"CREATE")) {
        return TaskItemMode::Create;
    }
    if (EqualsNoCase(trimmed, u"RUN")) {
        return TaskItemMode::Run;
    }
    if (EqualsNoCase(trimmed, u"DELETE")) {
        return TaskItemMode::Delete;
    }
    return std::nullopt;
}

bool ReadTaskItemLines(std::u16string_view lines, std::u16string_view mode, const TaskClock& clock,
                       TaskItemRecords& records) {
    // Clears what an earlier item left, even when the mode turns out to be unknown. A creation
    // that fails halfway keeps the fields read up to then, so callers must go by the returned
    // value. True does not mean that anything was set: empty lines succeed with the defaults.
    records = TaskItemRecords{};
    const auto kind = TaskItemModeNamed(mode);
    if (!kind) {
        return false;
    }
    switch (*kind) {
    case TaskItemMode::Run:
        return ReadInto(lines, kRunKeys, &RunSymbols(), false, clock, records.run);
    case TaskItemMode::Delete:
        return ReadInto(lines, kDeleteKeys, nullptr, false, clock, records.remove);
    case TaskItemMode::Create:
        break;
    }
    // Only creation is strict. "HIDDEN: maybe" fails the whole item here, whereas "NOSTOP: maybe"
    // in a deletion merely leaves noStop at its default.
    return ReadInto(lines, kCreationKeys, &CreationSymbols(), true, clock, records.create);
}

} // namespace ombrix
