/*
 * Carries out the registry instructions of a definition file and keeps the reference counts of
 * shared libraries. A key text is split into root and path, a view is chosen for it, and the call
 * then runs through InHiveOf, which switches to the logged-on user where needed. Creation comes
 * before values, and keys are deleted in a separate call, which the engine makes afterwards.
 * Results of writes and deletions are dropped, so one failing instruction does not hold up the
 * next.
 */
#include "core/RegistryInstructions.h"

#include "core/DefinitionFile.h"
#include "core/Text.h"
#include "core/TextFile.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace ombrix {

namespace {

// Upper case because DeleteRegistryKeys compares it with an upper-cased parent path; a lower-case
// letter here would keep the comparison from matching.
constexpr std::u16string_view kUninstallEntries =
    u"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL";
constexpr std::u16string_view kSharedDlls =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// The instruction's own view wins; the fallback counts just for an instruction that names none.
RegistryAccessView ViewOf(RegistryView own, RegistryAccessView fallback) {
    switch (own) {
    case RegistryView::View32:
        return RegistryAccessView::View32;
    case RegistryView::View64:
        return RegistryAccessView::View64;
    case RegistryView::Default:
        break;
    }
    return fallback;
}

// A key of the current user is the logged-on user's when the uninstall acts for them.
void InHiveOf(EngineContext& ctx, RegistryRoot root, const std::function<void()>& work) {
    // EndSteps reads this flag and tells the shell to refresh. It is set before the work runs, so
    // it stays set even if the registry call then fails.
    if (root == RegistryRoot::ClassesRoot) {
        ctx.state.removal.shellRefresh = true;
    }
    if (root == RegistryRoot::CurrentUser && ctx.companions.ActsForLoggedOnUser(ctx.state)) {
        ctx.companions.AsLoggedOnUser(ctx.state, work);
    } else {
        work();
    }
}

// A 32-bit number from the lenient reader; negative numbers wrap as the system stores them.
std::optional<std::uint32_t> DwordOf(std::u16string_view text) {
    // Accepts -2147483648 to 4294967295 after rounding to a whole number; beyond that there is no
    // result and the caller decides.
    const double value = std::nearbyint(ReadNumber(text));
    if (value < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        value > static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
        return std::nullopt;
    }
    // Goes through the signed type because converting a negative double straight to an unsigned
    // integer is undefined in C++. -1 becomes 4294967295.
    if (value < 0) {
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
    }
    return static_cast<std::uint32_t>(value);
}

// The using-file replaces the data with its line number n (or its last line when shorter).
std::u16string DataOf(EngineContext& ctx, const SetKeyValueItem& item) {
    if (IsBlank(item.usingFile)) {
        return item.data;
    }
    auto file =
        ReadTextFile(ctx.os.files, ctx.os.system, Trim(item.usingFile), kDefinitionFileLimit);
    // The instruction's own data stands in when the file cannot be read, has no lines or the line
    // number is below 1. The check also keeps lines[n - 1] below from wrapping to a huge index.
    if (!file.ok() || file.value().lines.empty() || item.usingLine < 1) {
        return item.data;
    }
    const auto& lines = file.value().lines;
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(item.usingLine), lines.size());
    return Trim(lines[n - 1]);
}

void SetKeyValue(EngineContext& ctx, const SetKeyValueItem& item) {
    // The type must match exactly, in upper case; an instruction of another type is skipped.
    const bool isString = item.type == u"STRING";
    if (!isString && item.type != u"DWORD") {
        return;
    }
    const RegistryKeyPath key = ParseRegistryKey(item.key);
    const RegistryAccessView view = ViewOf(item.view, ctx.defaultView);
    const std::u16string data = DataOf(ctx, item);
    RegistryValue value;
    std::u16string condition = item.condition;
    if (isString) {
        // Two percent signs are taken as an environment variable: "%TEMP%\a" is stored as
        // ExpandString, "50%" as String.
        const std::size_t percent = data.find(u'%');
        const bool expandable = percent != std::u16string::npos &&
                                data.find(u'%', percent + 1) != std::u16string::npos;
        value = {expandable ? RegistryType::ExpandString : RegistryType::String, data};
    } else {
        const auto number = DwordOf(data);
        if (!number) {
            return;
        }
        value = {RegistryType::Dword, *number};
        // RegistryValueText gives a DWORD in decimal, so the condition is brought to the same
        // form: "-1" becomes "4294967295" and can match. A condition outside the DWORD range stays
        // as written.
        if (condition != kNoCondition) {
            const auto wanted = DwordOf(condition);
            condition = wanted ? ToDecimal(*wanted) : condition;
        }
    }
    // Query and write share one call of InHiveOf, so the condition is tested in the same user's
    // hive that is then changed.
    InHiveOf(ctx, key.root, [&] {
        if (condition != kNoCondition) {
            // Only a value that is there and whose text holds the condition changes.
            auto current = ctx.os.registry.QueryValue({key.root, key.path, view}, item.name);
            // The condition need only be contained in the current text: 1 is also met by a DWORD
            // of 10.
            if (!current.ok() || !ContainsNoCase(RegistryValueText(current.value()), condition)) {
                return;
            }
        }
        (void)ctx.os.registry.SetExistingValue({key.root, key.path, view}, item.name, value);
    });
}

} // namespace

RegistryKeyPath ParseRegistryKey(std::u16string_view key) {
    static constexpr std::array<std::pair<std::u16string_view, RegistryRoot>, 4> kRoots = {{
        {u"HKEY_LOCAL_MACHINE", RegistryRoot::LocalMachine},
        {u"HKEY_CURRENT_USER", RegistryRoot::CurrentUser},
        {u"HKEY_CLASSES_ROOT", RegistryRoot::ClassesRoot},
        {u"HKEY_USERS", RegistryRoot::Users},
    }};
    // The upper-case copy serves the search alone; the path is cut from the original, so its case
    // survives. This needs ToUpper to keep the length. For "HKEY_CURRENT_USER\Software\A" the name
    // ends at 17, the backslash is skipped and the path is "Software\A".
    const std::u16string upper = ToUpper(key);
    for (const auto& [name, root] : kRoots) {
        const std::size_t at = upper.find(name);
        if (at == std::u16string::npos) {
            continue;
        }
        std::size_t from = at + name.size();
        if (from < key.size() && key[from] == u'\\') {
            ++from;
        }
        return {root, std::u16string(key.substr(std::min(from, key.size())))};
    }
    return {RegistryRoot::LocalMachine, std::u16string(key)};
}

// Keys are created in a pass of their own first, because SetExistingValue fails on a missing key:
// a value meant for a new key depends on it.
void ApplyRegistryInstructions(EngineContext& ctx) {
    if (ctx.state.switches.noRegistry) {
        return;
    }
    const UninstallModel& model = ctx.state.model;
    for (const auto& item : model.createKeys) {
        const RegistryKeyPath key = ParseRegistryKey(item.key);
        const RegistryAccessView view = ViewOf(item.view, ctx.defaultView);
        InHiveOf(ctx, key.root, [&] {
            (void)ctx.os.registry.CreateKey({key.root, key.path, view});
        });
    }
    for (const auto& item : model.setKeyValues) {
        SetKeyValue(ctx, item);
    }
    for (const auto& item : model.deleteValues) {
        const RegistryKeyPath key = ParseRegistryKey(item.key);
        const RegistryAccessView view = ViewOf(item.view, ctx.defaultView);
        InHiveOf(ctx, key.root, [&] {
            (void)ctx.os.registry.DeleteValue({key.root, key.path, view}, item.name);
        });
    }
}

void DeleteRegistryKeys(EngineContext& ctx) {
    const auto& items = ctx.state.model.deleteKeys;
    // DeleteKey is not recursive, so a subkey listed after its parent has to go first. With "A"
    // and then "A\B" listed, "B" is deleted before "A".
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const RegistryKeyPath key = ParseRegistryKey(it->key);
        const std::u16string_view path = key.path;
        // A path without a backslash lies directly below the root: the parent is empty and the
        // whole path is the leaf.
        const std::size_t slash = path.rfind(u'\\');
        const std::u16string parent(slash == std::u16string_view::npos ? std::u16string_view()
                                                                       : path.substr(0, slash));
        const std::u16string leaf(slash == std::u16string_view::npos ? path
                                                                     : path.substr(slash + 1));
        // A key written with a trailing "\" has an empty last part: deleting "" under the
        // parent would delete the parent itself.
        if (IsBlank(leaf)) {
            continue;
        }
        // Tested before the noRegistry switch, so that the switch cannot hold this deletion back.
        // The view is the context's entryView; a view written in the instruction is not used here.
        if (ToUpper(parent) == kUninstallEntries) {
            InHiveOf(ctx, key.root, [&] {
                (void)ctx.os.registry.DeleteKey({key.root, parent, ctx.entryView}, leaf);
            });
            continue;
        }
        if (ctx.state.switches.noRegistry) {
            continue;
        }
        const RegistryAccessView view = ViewOf(it->view, ctx.defaultView);
        InHiveOf(ctx, key.root, [&] {
            (void)ctx.os.registry.DeleteKey({key.root, parent, view}, leaf);
        });
    }
}

std::u16string RegistryValueText(const RegistryValue& value) {
    if (const auto* number = std::get_if<std::uint32_t>(&value.data)) {
        return ToDecimal(*number);
    }
    return std::get<std::u16string>(value.data);
}

bool ReleaseSharedLibrary(EngineContext& ctx, const std::u16string& path,
                          RegistryAccessView view) {
    // The value's name is the library's full path and its data the count. A count of 3 is stored
    // as 2 and the file stays; 1, 0, a negative count or a missing value lets the file go.
    const RegistryKey key{RegistryRoot::LocalMachine, std::u16string(kSharedDlls), view};
    auto value = ctx.os.registry.QueryValue(key, path);
    std::int64_t count = 0;
    if (value.ok()) {
        if (const auto* number = std::get_if<std::uint32_t>(&value.value().data)) {
            // Read as signed, so 0xFFFFFFFF counts as -1 and the library is released instead of
            // seeming to have billions of users.
            count = static_cast<std::int32_t>(*number);
        } else {
            // A count stored as text is accepted too; if it stays above 1 it is written back as a
            // DWORD.
            count = static_cast<std::int64_t>(ReadNumber(RegistryValueText(value.value())));
        }
    }
    if (count <= 1) {
        if (value.ok()) {
            (void)ctx.os.registry.DeleteValue(key, path);
        }
        return true;
    }
    (void)ctx.os.registry.SetValue(key, path,
                                   {RegistryType::Dword, static_cast<std::uint32_t>(count - 1)});
    return false;
}

} // namespace ombrix
