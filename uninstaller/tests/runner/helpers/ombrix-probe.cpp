// ombrix-probe SCRIPT: sets up and inspects what the case runner cannot reach from Linux: file
// attributes, the registry in either view, the folders the uninstaller finds. SCRIPT is a UTF-8
// file with one command a line, fields separated by tabs and escaped (\\ \n \t);
// every command prints exactly one line.
//
//   folders                        folders<TAB>TEMP=..<TAB>SYSTEM=..<TAB>... (no trailing "\")
//   attrib-set PATH +hidden -readonly ...   ok | error<TAB>code
//   attrib PATH                    attrib<TAB>hex | error<TAB>code
//   reg-set KEY NAME TYPE DATA     ok | error<TAB>code      (TYPE sz, expand_sz, dword, multi_sz)
//   regkey KEY                     ok | error<TAB>code
//   reg KEY NAME                   value<TAB>type<TAB>data | missing-value | missing-key
//   reg-delete KEY NAME            ok | error<TAB>code
//   regkey-exists KEY              key<TAB>yes | key<TAB>no
//
// KEY is ROOT[view]\path with ROOT one of HKLM, HKCU, HKCR, HKU and view [32] or [64]; without a
// view the 32-bit view. NAME "@" is the default value.
#include "HelperIo.h"

#include <shlobj.h>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>

namespace {

// The first conversion call only measures and the second fills the string. Lengths are passed
// explicitly, so no terminating NUL ends up in the result. Empty input returns early because
// MultiByteToWideChar reports a length of zero as an error.
std::wstring FromUtf8(const std::string& text) {
    if (text.empty())
        return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

// Empty fields are kept, so positions stay fixed: "reg", tab, "KEY", tab, and nothing more gives
// three fields, the last one empty. Even an empty line gives one field, which is why Run may read
// fields[0] unchecked.
std::vector<std::wstring> Split(const std::wstring& line, wchar_t separator) {
    std::vector<std::wstring> fields;
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(separator, start);
        // When no separator is left, end is npos and the count is larger than what remains; substr
        // then stops at the end of the line.
        fields.push_back(line.substr(start, end - start));
        if (end == std::wstring::npos)
            return fields;
        start = end + 1;
    }
}

// Fields come escaped as the helpers print them: \\ \n \t.
std::wstring Unescape(const std::wstring& text) {
    std::wstring out;
    // One pass from left to right, taking the backslash and its follower together: the characters
    // \\n give a backslash and the letter n, not a line break. A lone backslash at the very end
    // stays as it is, and an unknown escape such as \q gives just q.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const wchar_t next = text[++i];
        out += next == L'n' ? L'\n' : next == L't' ? L'\t' : next == L'r' ? L'\r' : next;
    }
    return out;
}

std::wstring Error(DWORD code) {
    return L"error\t" + std::to_wstring(code);
}

// Takes its own copy to shorten. A drive root loses its backslash too: "C:\" becomes "C:".
std::wstring WithoutTrailingSlash(std::wstring path) {
    while (!path.empty() && path.back() == L'\\')
        path.pop_back();
    return path;
}

// Gives an empty string when the folder cannot be found or has no file system path, so Folders
// still prints its name with nothing after the equals sign.
std::wstring ShellFolder(int csidl) {
    LPITEMIDLIST list = nullptr;
    if (SHGetSpecialFolderLocation(nullptr, csidl, &list) != S_OK || list == nullptr)
        return {};
    wchar_t path[2048] = {};
    const BOOL ok = SHGetPathFromIDListW(list, path);
    // The shell allocates the item list and leaves it to the caller to free; the path has been
    // copied out by now.
    CoTaskMemFree(list);
    return ok ? WithoutTrailingSlash(path) : std::wstring();
}

std::wstring Folders() {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    const std::pair<const wchar_t*, std::wstring> folders[] = {
        {L"TEMP", WithoutTrailingSlash(temp)},
        {L"SYSTEM", ShellFolder(CSIDL_SYSTEM)},
        {L"WINDOWS", ShellFolder(CSIDL_WINDOWS)},
        {L"PROGRAMFILES", ShellFolder(CSIDL_PROGRAM_FILES)},
        {L"COMMONAPPDATA", ShellFolder(CSIDL_COMMON_APPDATA)},
        {L"LOCALAPPDATA", ShellFolder(CSIDL_LOCAL_APPDATA)},
    };
    std::wstring line = L"folders";
    for (const auto& [name, path] : folders)
        line += L"\t" + std::wstring(name) + L"=" + helper::Escape(path);
    return line;
}

// Starts from the file's present attributes and applies the changes in order, so bits that no
// change names are kept and a later change to the same bit wins.
std::wstring SetAttributes(const std::wstring& path, const std::vector<std::wstring>& changes) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Error(GetLastError());
    for (const std::wstring& change : changes) {
        // A name that is not recognised leaves the bit at zero, and neither branch below then
        // alters anything.
        DWORD bit = 0;
        if (change.substr(1) == L"hidden")
            bit = FILE_ATTRIBUTE_HIDDEN;
        else if (change.substr(1) == L"readonly")
            bit = FILE_ATTRIBUTE_READONLY;
        else if (change.substr(1) == L"system")
            bit = FILE_ATTRIBUTE_SYSTEM;
        if (change[0] == L'+')
            attributes |= bit;
        else
            attributes &= ~bit;
    }
    // Taking away the last attribute leaves zero: a file with only readonly (0x1) and the change
    // "-readonly" comes here. Windows marks a file without other attributes with
    // FILE_ATTRIBUTE_NORMAL.
    if (attributes == 0)
        attributes = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileAttributesW(path.c_str(), attributes))
        return Error(GetLastError());
    return L"ok";
}

// A key text taken apart. The view is a flag that callers must add to the access rights whenever
// they open or create the key.
struct KeyPath {
    HKEY root = nullptr;
    REGSAM view = KEY_WOW64_32KEY;
    std::wstring path;
};

// Splits at the first backslash: "HKLM[64]\Software\X" gives the root HKLM, the 64-bit view and
// the path "Software\X". Without a backslash the whole text is the root and the path is empty.
// Root names are matched with case, and an unknown one returns false.
bool ParseKey(const std::wstring& text, KeyPath& key) {
    const size_t slash = text.find(L'\\');
    std::wstring root = text.substr(0, slash);
    key.path = slash == std::wstring::npos ? L"" : text.substr(slash + 1);
    if (root.size() > 4 && root.substr(root.size() - 4) == L"[64]") {
        key.view = KEY_WOW64_64KEY;
        root.resize(root.size() - 4);
    } else if (root.size() > 4 && root.substr(root.size() - 4) == L"[32]") {
        // Only the suffix is removed here, since KeyPath already starts with the 32-bit view.
        root.resize(root.size() - 4);
    }
    if (root == L"HKLM" || root == L"HKEY_LOCAL_MACHINE")
        key.root = HKEY_LOCAL_MACHINE;
    else if (root == L"HKCU" || root == L"HKEY_CURRENT_USER")
        key.root = HKEY_CURRENT_USER;
    else if (root == L"HKCR" || root == L"HKEY_CLASSES_ROOT")
        key.root = HKEY_CLASSES_ROOT;
    else if (root == L"HKU" || root == L"HKEY_USERS")
        key.root = HKEY_USERS;
    return key.root != nullptr;
}

// Setting, reading and deleting a value all pass the name through here, so "@" means the same in
// each.
std::wstring ValueName(const std::wstring& name) {
    return name == L"@" ? L"" : name;
}

// Opens the key or creates it, missing parent keys included. On "ok" the caller owns the handle
// and must close it; when the key text does not parse, the handle is left untouched, so callers
// set it to null first.
std::wstring CreateKey(const std::wstring& keyText, HKEY* opened) {
    KeyPath key;
    if (!ParseKey(keyText, key))
        return Error(ERROR_INVALID_PARAMETER);
    // Registry functions return their error code directly, so GetLastError is not asked here or in
    // the functions below.
    const LONG status = RegCreateKeyExW(key.root, key.path.c_str(), 0, nullptr, 0,
                                        KEY_ALL_ACCESS | key.view, nullptr, opened, nullptr);
    return status == ERROR_SUCCESS ? L"ok" : Error(static_cast<DWORD>(status));
}

// The key is created before the type is looked at, so an unknown type reports an error but still
// leaves the key behind.
std::wstring SetValue(const std::vector<std::wstring>& fields) {
    if (fields.size() != 5)
        return Error(ERROR_INVALID_PARAMETER);
    HKEY opened = nullptr;
    std::wstring result = CreateKey(fields[1], &opened);
    if (result != L"ok")
        return result;
    const std::wstring name = ValueName(fields[2]);
    const std::wstring& type = fields[3];
    const std::wstring& data = fields[4];
    LONG status = ERROR_INVALID_PARAMETER;
    if (type == L"dword") {
        // Base 0 lets the prefix choose the number base: "16" and "0x10" both store 16.
        const DWORD number = static_cast<DWORD>(std::stoul(data, nullptr, 0));
        status = RegSetValueExW(opened, name.c_str(), 0, REG_DWORD,
                                reinterpret_cast<const BYTE*>(&number), sizeof(number));
    } else if (type == L"multi_sz") {
        // The script separates the strings with escaped line breaks, while the registry wants a
        // NUL after each string and one more at the end of the list. "a\nb" becomes a, NUL, b,
        // NUL, NUL: five characters, stored as 10 bytes.
        std::wstring list = data;
        for (wchar_t& c : list)
            if (c == L'\n')
                c = L'\0';
        list.append(2, L'\0');
        status = RegSetValueExW(opened, name.c_str(), 0, REG_MULTI_SZ,
                                reinterpret_cast<const BYTE*>(list.c_str()),
                                static_cast<DWORD>(list.size() * sizeof(wchar_t)));
    } else if (type == L"sz" || type == L"expand_sz") {
        // The size counts bytes and includes the terminating NUL: "ab" is stored as 6 bytes.
        status = RegSetValueExW(opened, name.c_str(), 0, type == L"sz" ? REG_SZ : REG_EXPAND_SZ,
                                reinterpret_cast<const BYTE*>(data.c_str()),
                                static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(opened);
    return status == ERROR_SUCCESS ? L"ok" : Error(static_cast<DWORD>(status));
}

std::wstring MakeKey(const std::wstring& keyText) {
    HKEY opened = nullptr;
    std::wstring result = CreateKey(keyText, &opened);
    if (opened != nullptr)
        RegCloseKey(opened);
    return result;
}

// False covers both a key text that does not parse and a key that cannot be opened for reading, so
// ReadValue and KeyExists report the two alike. On true the caller closes the handle.
bool OpenKey(const std::wstring& keyText, HKEY* opened) {
    KeyPath key;
    if (!ParseKey(keyText, key))
        return false;
    return RegOpenKeyExW(key.root, key.path.c_str(), 0, KEY_READ | key.view, opened) ==
           ERROR_SUCCESS;
}

std::wstring ReadValue(const std::wstring& keyText, const std::wstring& nameText) {
    HKEY opened = nullptr;
    if (!OpenKey(keyText, &opened))
        return L"missing-key";
    const std::wstring name = ValueName(nameText);
    DWORD type = 0;
    DWORD size = 0;
    // Without a buffer this call only yields the type and the size in bytes.
    if (RegQueryValueExW(opened, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        RegCloseKey(opened);
        return L"missing-value";
    }
    // The four spare zero bytes keep the DWORD copy below inside the buffer even when the stored
    // data is shorter than a DWORD.
    std::vector<BYTE> bytes(size + 4, 0);
    RegQueryValueExW(opened, name.c_str(), nullptr, &type, bytes.data(), &size);
    RegCloseKey(opened);
    if (type == REG_DWORD) {
        DWORD number = 0;
        memcpy(&number, bytes.data(), sizeof(number));
        return L"value\tdword\t" + std::to_wstring(number);
    }
    const auto* text = reinterpret_cast<const wchar_t*>(bytes.data());
    std::wstring data(text, size / sizeof(wchar_t));
    if (type == REG_MULTI_SZ) {
        // Removes the last string's NUL and the list's own before the rest become line breaks, so
        // the output has the form that SetValue accepts.
        while (!data.empty() && data.back() == L'\0')
            data.pop_back();
        for (wchar_t& c : data)
            if (c == L'\0')
                c = L'\n';
        return L"value\tmulti_sz\t" + helper::Escape(data);
    }
    // Stored strings normally include their NUL: "ab" comes back as three characters and is cut to
    // two.
    while (!data.empty() && data.back() == L'\0')
        data.pop_back();
    // Other types are printed by their number, with their bytes read as UTF-16 text.
    const std::wstring typeName = type == REG_SZ          ? L"sz"
                                  : type == REG_EXPAND_SZ ? L"expand_sz"
                                                          : std::to_wstring(type);
    return L"value\t" + typeName + L"\t" + helper::Escape(data);
}

// Opens the key without creating it, so a missing key is reported as an error and does not appear
// as a side effect.
std::wstring DeleteValue(const std::wstring& keyText, const std::wstring& nameText) {
    KeyPath key;
    if (!ParseKey(keyText, key))
        return Error(ERROR_INVALID_PARAMETER);
    HKEY opened = nullptr;
    LSTATUS status =
        RegOpenKeyExW(key.root, key.path.c_str(), 0, KEY_SET_VALUE | key.view, &opened);
    if (status == ERROR_SUCCESS) {
        status = RegDeleteValueW(opened, ValueName(nameText).c_str());
        RegCloseKey(opened);
    }
    return status == ERROR_SUCCESS ? L"ok" : Error(static_cast<DWORD>(status));
}

std::wstring KeyExists(const std::wstring& keyText) {
    HKEY opened = nullptr;
    if (!OpenKey(keyText, &opened))
        return L"key\tno";
    RegCloseKey(opened);
    return L"key\tyes";
}

// Picks the command by name and field count. A known name with the wrong number of fields falls
// through to the last line like an unknown one, except reg-set, which checks its own count.
std::wstring Run(const std::vector<std::wstring>& fields) {
    const std::wstring& command = fields[0];
    if (command == L"folders")
        return Folders();
    if (command == L"attrib-set" && fields.size() >= 2)
        return SetAttributes(fields[1], {fields.begin() + 2, fields.end()});
    if (command == L"attrib" && fields.size() == 2) {
        const DWORD attributes = GetFileAttributesW(fields[1].c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return Error(GetLastError());
        return L"attrib\t" + std::to_wstring(attributes);
    }
    if (command == L"reg-set")
        return SetValue(fields);
    if (command == L"regkey" && fields.size() == 2)
        return MakeKey(fields[1]);
    if (command == L"reg" && fields.size() == 3)
        return ReadValue(fields[1], fields[2]);
    if (command == L"reg-delete" && fields.size() == 3)
        return DeleteValue(fields[1], fields[2]);
    if (command == L"regkey-exists" && fields.size() == 2)
        return KeyExists(fields[1]);
    return Error(ERROR_BAD_COMMAND);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        helper::Err(L"usage: ombrix-probe SCRIPT");
        return 2;
    }
    HANDLE file =
        CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        helper::Err(L"ombrix-probe: cannot read the script");
        return 1;
    }
    // The script is read whole before it is decoded, as a UTF-8 character may lie across two
    // 4096-byte reads.
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    // A failed command prints its error line and the next one still runs; the exit code stays 0,
    // so the caller has to read the lines.
    for (std::wstring line : Split(FromUtf8(bytes), L'\n')) {
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        if (line.empty())
            continue;
        // Splitting comes before unescaping, so an escaped tab inside a field is data and does not
        // start a new field.
        std::vector<std::wstring> fields = Split(line, L'\t');
        for (std::wstring& field : fields)
            field = Unescape(field);
        helper::Out(Run(fields));
    }
    return 0;
}
