/*
 * Reads, writes, creates and deletes registry keys and values through the Win32 API. A method
 * turns the key's root into an HKEY with RootOf, adds the view flag from ViewOf to the access
 * rights, and opens or creates the key into an OpenKey, which closes it on return. The RootOf is a
 * temporary that lives to the end of the open call's statement, so a hive opened for an
 * impersonated user is closed once the key below it is open. Windows error codes come back as a
 * Status through FromRegistry.
 */
#include "win32/Win32Registry.h"

#include "win32/Win32Calls.h"

#include <vector>

namespace ombrix::win32 {

namespace {

// The thread acts for another user (ImpersonateLoggedOnUser).
bool Impersonating() {
    HANDLE token = nullptr;
    // TRUE checks access with the rights of the process, not those of the impersonated user, who
    // may lack them. A thread without a token of its own makes the call fail, which counts as not
    // impersonating.
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token))
        return false;
    CloseHandle(token);
    return true;
}

// The root key of a path. HKEY_CURRENT_USER stands for the hive of the process's own account
// for the whole run, also while the thread impersonates: the impersonated user's hive is opened
// by RegOpenCurrentUser, and closed again with the key that was opened below it.
class RootOf {
public:
    explicit RootOf(RegistryRoot root) {
        switch (root) {
        case RegistryRoot::LocalMachine:
            key_ = HKEY_LOCAL_MACHINE;
            break;
        case RegistryRoot::CurrentUser:
            key_ = HKEY_CURRENT_USER;
            if (Impersonating() && RegOpenCurrentUser(MAXIMUM_ALLOWED, &opened_) == ERROR_SUCCESS)
                key_ = opened_;
            break;
        case RegistryRoot::ClassesRoot:
            key_ = HKEY_CLASSES_ROOT;
            break;
        case RegistryRoot::Users:
            key_ = HKEY_USERS;
            break;
        }
    }
    RootOf(const RootOf&) = delete;
    RootOf& operator=(const RootOf&) = delete;
    ~RootOf() {
        if (opened_ != nullptr)
            RegCloseKey(opened_);
    }
    operator HKEY() const { return key_; }

private:
    HKEY key_ = HKEY_LOCAL_MACHINE;
    // Holds only a hive that RootOf opened itself; the predefined roots stay out of it, as they
    // need no closing.
    HKEY opened_ = nullptr;
};

// Default adds no flag, so Windows picks the view that matches the bitness of the process.
REGSAM ViewOf(RegistryAccessView view) {
    switch (view) {
    case RegistryAccessView::View32:
        return KEY_WOW64_32KEY;
    case RegistryAccessView::View64:
        return KEY_WOW64_64KEY;
    case RegistryAccessView::Default:
        break;
    }
    return 0;
}

// Closes an open key once.
class OpenKey {
public:
    OpenKey() = default;
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    ~OpenKey() {
        if (key_ != nullptr)
            RegCloseKey(key_);
    }
    // The open and create calls write the handle here. Using it twice on one OpenKey would lose
    // the first handle unclosed.
    HKEY* Out() { return &key_; }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

Status FromRegistry(LSTATUS status) {
    return status == ERROR_SUCCESS ? Status::Success()
                                   : Status::Failure(static_cast<std::uint32_t>(status));
}

// Query, set, create subkeys, enumerate and notify: what changing a key's values and its
// subkeys needs.
constexpr REGSAM kWriteAccess = 0x3F;

Status WriteValue(HKEY key, const std::u16string& name, const RegistryValue& value) {
    if (const auto* text = std::get_if<std::u16string>(&value.data)) {
        // The size is in bytes and includes the terminating zero: "abc" gives (3 + 1) * 2 = 8.
        const auto bytes = static_cast<DWORD>((text->size() + 1) * sizeof(wchar_t));
        return FromRegistry(RegSetValueExW(key, WidePtr(name), 0, static_cast<DWORD>(value.type),
                                           reinterpret_cast<const BYTE*>(text->c_str()), bytes));
    }
    // Data that isn't text must be a uint32_t, or std::get throws. It is stored as REG_DWORD
    // whatever value.type says.
    const DWORD number = std::get<std::uint32_t>(value.data);
    return FromRegistry(RegSetValueExW(key, WidePtr(name), 0, REG_DWORD,
                                       reinterpret_cast<const BYTE*>(&number), sizeof(number)));
}

} // namespace

Status Win32Registry::SetValue(const RegistryKey& key, const std::u16string& name,
                               const RegistryValue& value) {
    OpenKey opened;
    // RegCreateKeyExW opens an existing key or creates it along with missing parents, so a failure
    // in WriteValue can leave a new, empty key behind.
    const Status created = FromRegistry(
        RegCreateKeyExW(RootOf(key.root), WidePtr(key.path), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE | ViewOf(key.view), nullptr, opened.Out(), nullptr));
    if (!created.ok())
        return created;
    return WriteValue(opened.Get(), name, value);
}

Status Win32Registry::SetExistingValue(const RegistryKey& key, const std::u16string& name,
                                       const RegistryValue& value) {
    OpenKey opened;
    // Opening instead of creating is what sets this apart from SetValue: a missing key gives
    // ERROR_FILE_NOT_FOUND and nothing is created.
    const Status status = FromRegistry(RegOpenKeyExW(
        RootOf(key.root), WidePtr(key.path), 0, kWriteAccess | ViewOf(key.view), opened.Out()));
    if (!status.ok())
        return status;
    return WriteValue(opened.Get(), name, value);
}

Status Win32Registry::CreateKey(const RegistryKey& key) {
    OpenKey opened;
    return FromRegistry(RegCreateKeyExW(RootOf(key.root), WidePtr(key.path), 0, nullptr,
                                        REG_OPTION_NON_VOLATILE, kWriteAccess | ViewOf(key.view),
                                        nullptr, opened.Out(), nullptr));
}

Status Win32Registry::DeleteKey(const RegistryKey& parent, const std::u16string& leaf) {
    if (leaf.empty())
        return Status::Failure(ERROR_INVALID_PARAMETER); // would be the parent itself
    OpenKey opened;
    const Status status =
        FromRegistry(RegOpenKeyExW(RootOf(parent.root), WidePtr(parent.path), 0,
                                   kWriteAccess | ViewOf(parent.view), opened.Out()));
    if (!status.ok())
        return status;
    // RegDeleteKeyExW refuses a key that still has subkeys, so those have to go first.
    return FromRegistry(RegDeleteKeyExW(opened.Get(), WidePtr(leaf), ViewOf(parent.view), 0));
}

Result<RegistryValue> Win32Registry::QueryValue(const RegistryKey& key,
                                                const std::u16string& name) {
    OpenKey opened;
    const Status status = FromRegistry(RegOpenKeyExW(
        RootOf(key.root), WidePtr(key.path), 0, KEY_QUERY_VALUE | ViewOf(key.view), opened.Out()));
    if (!status.ok())
        return status;
    DWORD type = 0;
    DWORD size = 0;
    // Asks for type and size only. The second call passes that same size, so a value that has
    // grown in between fails with ERROR_MORE_DATA instead of being cut.
    LSTATUS queried =
        RegQueryValueExW(opened.Get(), WidePtr(name), nullptr, &type, nullptr, &size);
    if (queried != ERROR_SUCCESS)
        return FromRegistry(queried);
    // The spare character keeps the buffer non-empty for a value of size 0; with a null pointer
    // the second call would only ask for the size again.
    std::vector<BYTE> data(size + sizeof(wchar_t), 0);
    queried = RegQueryValueExW(opened.Get(), WidePtr(name), nullptr, &type, data.data(), &size);
    if (queried != ERROR_SUCCESS)
        return FromRegistry(queried);
    RegistryValue value;
    if (type == REG_DWORD && size >= sizeof(DWORD)) {
        value.type = RegistryType::Dword;
        value.data = *reinterpret_cast<const DWORD*>(data.data());
        return value;
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return Status::Failure(ERROR_UNSUPPORTED_TYPE);
    value.type = type == REG_SZ ? RegistryType::String : RegistryType::ExpandString;
    // Stored text may end in one zero, several or none. For "ab" with one, size is 6, which gives
    // three characters, and the loop drops the last.
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    value.data = Utf16(text);
    return value;
}

Status Win32Registry::DeleteValue(const RegistryKey& key, const std::u16string& name) {
    OpenKey opened;
    const Status status = FromRegistry(RegOpenKeyExW(
        RootOf(key.root), WidePtr(key.path), 0, KEY_SET_VALUE | ViewOf(key.view), opened.Out()));
    if (!status.ok())
        return status;
    return FromRegistry(RegDeleteValueW(opened.Get(), WidePtr(name)));
}

} // namespace ombrix::win32
