/*
 * Simulates the operating system for unit tests: a file tree in memory, processes, fonts, mutexes,
 * libraries and scripted windows. Files and folders are nodes in one sorted map whose keys are
 * full, upper-case paths; Key builds such a key and Resolved also follows junctions on the way, so
 * the file calls agree on what a path means. A call that can be made to fail asks Failing before
 * it touches any state. Windows take their answers from queues the test fills, and what the caller
 * did is kept in lists that the test, or Dump, reads afterwards.
 */
#include "FakeWindows.h"

#include "core/Text.h"
#include "core/TextFile.h"

#include <algorithm>
#include <sstream>

namespace ombrix::test {

namespace {

// Gives a path one spelling: backslashes only and no trailing ones. The limit of 3 characters
// keeps the backslash of a drive root, so "C:/Temp/" becomes "C:\Temp" while "C:\" stays as it is.
std::u16string Normalise(std::u16string path) {
    for (auto& c : path) {
        if (c == u'/') {
            c = u'\\';
        }
    }
    while (path.size() > 3 && path.back() == u'\\') {
        path.pop_back();
    }
    return path;
}

bool IsAbsolute(const std::u16string& path) {
    return (path.size() >= 2 && path[1] == u':') || path.starts_with(u"\\\\");
}

// Cuts the last component off a key: "C:\A\B" gives "C:\A", and "C:\A" gives "C:" without a
// backslash. A key with no backslash has no parent and gives an empty string.
std::u16string ParentKey(const std::u16string& key) {
    const std::size_t slash = key.rfind(u'\\');
    return slash == std::u16string::npos ? std::u16string() : key.substr(0, slash);
}

// Accepts both "C:\", the form Key produces, and "C:", the form ParentKey leaves.
bool IsDriveRoot(const std::u16string& key) {
    return key.size() <= 3 && key.size() >= 2 && key[1] == u':';
}

} // namespace

FakeWindows::FakeWindows() {
    shellFolders = {{20, u"C:\\Windows\\Fonts"},    {28, u"C:\\Users\\Ann\\AppData\\Local"},
                    {35, u"C:\\ProgramData"},       {36, u"C:\\Windows"},
                    {37, u"C:\\Windows\\system32"}, {38, u"C:\\Program Files"}};
    AddFolder(u"C:\\Windows\\system32");
    AddFolder(u"C:\\Users\\Ann\\AppData\\Local\\Temp");
    // The running module has to exist as a file, because lookups of its path go through the same
    // node map as other files.
    AddFile(moduleFileName, {'M', 'Z'});
    // Both callbacks read the impersonated user at the moment they are called, so a change made by
    // Impersonate or RevertToSelf takes effect at once. They hold a pointer to this object and
    // must not be called after it is gone.
    taskScheduler.actingAs = [this] {
        return users.impersonating.value_or(u"");
    };
    registry.currentUser = [this] {
        return users.impersonating.value_or(u"");
    };
}

// Turns a path into a full one without looking at the node map. With "C:\Work" as current folder,
// "a\..\b.txt" becomes "C:\Work\b.txt" and "\Temp" becomes "C:\Temp". An empty path gives the
// current folder. The letter case is kept, since callers such as FullPathName return the result.
std::u16string FakeWindows::Full(const std::u16string& path) const {
    std::u16string joined = Normalise(path);
    if (joined.starts_with(u"\\\\")) {
        return joined; // a UNC path is full already
    }
    const std::u16string current = Normalise(currentDirectory);
    if (joined.starts_with(u"\\")) {
        joined = current.substr(0, 2) + joined; // the root of the current drive
    } else if (!IsAbsolute(joined)) {
        joined = current + u"\\" + joined;
    }
    // "." and ".." resolved, as the system does, never above the drive's root.
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    // Runs once more when start equals the length, to take the last part. Empty parts, which come
    // from doubled backslashes, are dropped.
    while (start <= joined.size()) {
        std::size_t end = joined.find(u'\\', start);
        if (end == std::u16string::npos) {
            end = joined.size();
        }
        const std::u16string part = joined.substr(start, end - start);
        if (part == u"..") {
            // The first part is the drive and must stay, so "C:\..\x" ends up as "C:\x".
            if (parts.size() > 1) {
                parts.pop_back();
            }
        } else if (part != u"." && !part.empty()) {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::u16string full;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        full += (i == 0 ? u"" : u"\\") + parts[i];
    }
    // A lone drive such as "C:" gets its backslash back, so the root has a single full form.
    return full.size() == 2 ? full + u"\\" : full;
}

// Gives the map key of a path. It does not follow junctions; use Resolved where the call should
// act on what lies behind a link.
std::u16string FakeWindows::Key(const std::u16string& path) const {
    return ToUpper(Normalise(Full(path)));
}

bool FakeWindows::ParentExists(const std::u16string& key) const {
    const std::u16string parent = ParentKey(key);
    // Drive roots need no node of their own, so a file directly below one has a parent without any
    // set-up.
    if (parent.empty() || IsDriveRoot(parent)) {
        return true;
    }
    auto it = nodes_.find(parent);
    return it != nodes_.end() && it->second.folder;
}

void FakeWindows::AddFolder(const std::u16string& path) {
    const std::u16string key = Key(path);
    if (key.empty() || IsDriveRoot(key)) {
        return;
    }
    const std::u16string normal = Normalise(path);
    const std::size_t slash = normal.rfind(u'\\');
    // Missing parents are added first, from the top down. The recursion ends at a drive root, at a
    // parent that has a node, or at a name without a backslash.
    if (slash != std::u16string::npos && !nodes_.count(ParentKey(key))) {
        AddFolder(normal.substr(0, slash));
    }
    // A node already at this key is replaced by a plain folder, so special attributes have to be
    // set after the folder was added.
    Node node;
    node.path = Normalise(path);
    node.folder = true;
    node.attributes = kAttrDirectory;
    nodes_[key] = node;
}

void FakeWindows::AddFile(const std::u16string& path, std::vector<std::uint8_t> bytes,
                          std::uint32_t attributes) {
    const std::u16string normal = Normalise(path);
    const std::size_t slash = normal.rfind(u'\\');
    // This adds the containing folder afresh even if it is there, so attributes given to that
    // folder must be set after the file was added.
    if (slash != std::u16string::npos) {
        AddFolder(normal.substr(0, slash));
    }
    Node node;
    node.path = normal;
    node.attributes = attributes;
    node.bytes = std::move(bytes);
    nodes_[Key(path)] = std::move(node);
}

void FakeWindows::AddTextFile(const std::u16string& path, const std::u16string& text) {
    AddFile(path, EncodeUtf16LeWithMark(text));
}

void FakeWindows::Fail(Call call, std::uint32_t code, int times) {
    failures_[call] = {code, times};
}

// Spends one scripted failure for each query and answers nothing once the count is 0, so
// Fail(call, code, 1) makes one call fail and lets the next succeed.
std::optional<std::uint32_t> FakeWindows::Failing(Call call) {
    auto it = failures_.find(call);
    if (it == failures_.end() || it->second.second <= 0) {
        return std::nullopt;
    }
    --it->second.second;
    return it->second.first;
}

bool FakeWindows::Exists(const std::u16string& path) const {
    return Find(path) != nullptr;
}

const FakeWindows::Node* FakeWindows::Find(const std::u16string& path) const {
    auto it = nodes_.find(Resolved(path));
    return it == nodes_.end() ? nullptr : &it->second;
}

// Collects the nodes at any depth below the folder, without the folder itself. The map is sorted,
// so keys with the same prefix stand next to each other and the scan can stop at the first that
// differs. The backslash in the prefix keeps "C:\APPDATA" out of the result for "C:\APP".
std::vector<const FakeWindows::Node*> FakeWindows::Below(const std::u16string& folder) const {
    std::vector<const Node*> found;
    const std::u16string prefix = Resolved(folder) + u"\\";
    for (auto it = nodes_.lower_bound(prefix); it != nodes_.end() && it->first.starts_with(prefix);
         ++it) {
        found.push_back(&it->second);
    }
    return found;
}

// Expects a finished key without a trailing backslash. The first key at or after the prefix is
// enough to decide, because a child would sort there.
bool FakeWindows::HasChildren(const std::u16string& key) const {
    const std::u16string prefix = key + u"\\";
    auto it = nodes_.lower_bound(prefix);
    return it != nodes_.end() && it->first.starts_with(prefix);
}

// Replaces junctions on the way to the last component. With a junction from "C:\Link" to
// "C:\Real", "C:\Link\a.txt" gives "C:\REAL\A.TXT", but "C:\Link" itself gives "C:\LINK". That
// lets DeleteFile and RemoveDirectory act on the link instead of its target.
std::u16string FakeWindows::Resolved(const std::u16string& path) const {
    std::u16string key = Key(path);
    // A replaced path can lead through another junction, so the scan starts over after each one.
    // The limit of 32 ends the search when junctions point at each other; with no junctions the
    // loop is skipped.
    for (int hops = 0; junctions_ > 0 && hops < 32; ++hops) {
        bool followed = false;
        // Tests only the parts that end at a backslash, which is why the last component is not
        // followed.
        for (std::size_t at = key.find(u'\\'); at != std::u16string::npos;
             at = key.find(u'\\', at + 1)) {
            auto it = nodes_.find(key.substr(0, at));
            if (it != nodes_.end() && !it->second.target.empty()) {
                key = it->second.target + key.substr(at);
                followed = true;
                break;
            }
        }
        if (!followed) {
            break;
        }
    }
    return key;
}

std::vector<std::u16string> FakeWindows::AllPaths() const {
    std::vector<std::u16string> paths;
    for (const auto& [key, node] : nodes_) {
        paths.push_back(node.path);
    }
    return paths;
}

void FakeWindows::AddJunction(const std::u16string& path, const std::u16string& target) {
    // The target is added before the link so that both exist before the link's node is changed
    // below.
    AddFolder(target);
    AddFolder(path);
    Node& node = nodes_[Key(path)];
    node.attributes = kAttrDirectory | kAttrReparsePoint;
    // Stored as a key, so Resolved can put it in front of the rest of a key without converting it.
    node.target = Key(target);
    // Must match the number of junction nodes: Resolved follows links only while it is above 0,
    // and RemoveDirectory counts it down.
    ++junctions_;
}

void FakeWindows::FailPath(Call call, const std::u16string& path, std::uint32_t code) {
    // Keyed by the path without following junctions, so a failure set for a file does not trigger
    // when the caller reaches it through a link. It has no count and keeps applying.
    pathFailures_[{call, Key(path)}] = code;
}

// A failure set for the call as a whole comes first and uses up one of its times, whatever the
// path. The failure set for this path is looked up only when none is due.
std::optional<std::uint32_t> FakeWindows::Failing(Call call, const std::u16string& path) {
    if (auto code = Failing(call)) {
        return code;
    }
    if (pathFailures_.empty()) {
        return std::nullopt;
    }
    auto it = pathFailures_.find({call, Key(path)});
    if (it == pathFailures_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::string FakeWindows::Dump() const {
    std::ostringstream out;
    out << "files:\n";
    for (const auto& [key, node] : nodes_) {
        // Attributes are printed in hexadecimal, and std::dec has to follow because the setting
        // stays on the stream and would change the byte count after it.
        out << "  " << ToUtf8(node.path) << (node.folder ? "\\" : "") << " attr=0x" << std::hex
            << node.attributes << std::dec << " bytes=" << node.bytes.size() << "\n";
    }
    out << "current folder: " << ToUtf8(currentDirectory) << "\n";
    for (const auto& l : launches) {
        out << "launch: " << ToUtf8(l.program) << " | " << ToUtf8(l.arguments) << " | in "
            << ToUtf8(l.workingFolder) << " verb=" << static_cast<int>(l.verb)
            << " wait=" << static_cast<int>(l.wait) << "\n";
    }
    for (const auto& p : pendingDeletes) {
        out << "pending delete: " << ToUtf8(p) << "\n";
    }
    for (const auto& [from, to] : pendingReplaces) {
        out << "pending replace: " << ToUtf8(from) << " -> " << ToUtf8(to) << "\n";
    }
    for (const auto& call : libraryCalls) {
        out << "library call: " << ToUtf8(call.library) << " " << call.entry << "\n";
    }
    out << registry.Dump() << taskScheduler.Dump() << "\n";
    for (const auto& m : mutexesCreated) {
        out << "mutex created: " << ToUtf8(m) << "\n";
    }
    for (const auto& b : boxes) {
        out << "box [" << ToUtf8(b.title) << "]: " << ToUtf8(b.text) << "\n";
    }
    for (const auto& n : notices) {
        out << "notice [" << ToUtf8(n.title) << "]: " << ToUtf8(n.text) << "\n";
    }
    for (const auto& q : questions) {
        out << "question [" << ToUtf8(q.title) << "]: " << ToUtf8(q.label) << "\n";
    }
    return out.str();
}

Result<std::u16string> FakeWindows::ModuleFileName() {
    if (auto code = Failing(Call::ModuleFileName)) {
        return Result<std::u16string>::Failure(*code);
    }
    return moduleFileName;
}

Result<std::u16string> FakeWindows::ShellFolder(int csidl) {
    if (auto code = Failing(Call::ShellFolder)) {
        return Result<std::u16string>::Failure(*code);
    }
    // While a user is impersonated, that user's own folder wins; a number without an entry there
    // falls back to the shared table.
    if (users.impersonating) {
        if (auto own = impersonatedShellFolders.find(csidl);
            own != impersonatedShellFolders.end()) {
            return own->second;
        }
    }
    auto it = shellFolders.find(csidl);
    if (it == shellFolders.end()) {
        return Result<std::u16string>::Failure(kErrorFileNotFound);
    }
    return it->second;
}

Result<std::u16string> FakeWindows::TempPath() {
    if (auto code = Failing(Call::TempPath)) {
        return Result<std::u16string>::Failure(*code);
    }
    return tempPath;
}

Result<std::u16string> FakeWindows::WindowsDirectory() {
    return std::u16string(u"C:\\Windows");
}
Result<std::u16string> FakeWindows::SystemDirectory() {
    return std::u16string(u"C:\\Windows\\system32");
}
Result<std::u16string> FakeWindows::SystemWow64Directory() {
    if (!wow64) {
        return Result<std::u16string>::Failure(kErrorCallNotImplemented);
    }
    return std::u16string(u"C:\\Windows\\SysWOW64");
}
Result<std::u16string> FakeWindows::CurrentDirectory() {
    return currentDirectory;
}
Result<WindowsVersion> FakeWindows::Version() {
    return version;
}
Result<bool> FakeWindows::IsWow64() {
    return wow64;
}
Result<bool> FakeWindows::IsAdministratorsMember() {
    return administratorsMember;
}

Result<bool> FakeWindows::ShellIsUserAnAdmin() {
    // No value stands for a system that lacks the function, which is a different answer from
    // false.
    if (!shellIsUserAnAdmin) {
        return Result<bool>::Failure(kErrorCallNotImplemented);
    }
    return *shellIsUserAnAdmin;
}

Result<FontSmoothingSetting> FakeWindows::FontSmoothing() {
    return fontSmoothing;
}

bool FakeWindows::FontAvailable(const std::u16string& face) {
    // A font counts as available unless the test lists it, in upper case, as missing.
    return !missingFonts.count(ToUpper(face));
}

Result<std::u16string> FakeWindows::DecodeAnsi(std::span<const std::uint8_t> bytes) {
    return DecodeWindows1252(bytes);
}

Result<std::vector<std::uint8_t>> FakeWindows::EncodeAnsi(std::u16string_view text) {
    return EncodeText(text, kCodePageAnsi); // Windows-1252
}

Result<std::vector<std::uint8_t>> FakeWindows::SecureRandomBytes(std::size_t count) {
    if (auto code = Failing(Call::SecureRandomBytes)) {
        return Result<std::vector<std::uint8_t>>::Failure(*code);
    }
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes) {
        // Predictable on purpose, so tests can compare results: from a counter of 0 the bytes are
        // 0x5A, 0x67, 0x74. The counter runs on between calls, so two requests in a row get
        // different bytes. As 13 is odd, a value does not return within 256 bytes.
        b = static_cast<std::uint8_t>(0x5A + 13 * randomCounter++);
    }
    return bytes;
}

Result<std::uint32_t> FakeWindows::GetAttributes(const std::u16string& path) {
    if (auto code = Failing(Call::GetAttributes, path)) {
        return Result<std::uint32_t>::Failure(*code);
    }
    const Node* node = Find(path);
    if (!node) {
        if (IsDriveRoot(Resolved(path))) {
            return kAttrDirectory; // every drive of the fake is there
        }
        // Tells a missing name in an existing folder from a missing folder, two errors that
        // callers can treat differently.
        return Result<std::uint32_t>::Failure(ParentExists(Resolved(path)) ? kErrorFileNotFound
                                                                           : kErrorPathNotFound);
    }
    return node->attributes;
}

Status FakeWindows::SetAttributes(const std::u16string& path, std::uint32_t attributes) {
    if (auto code = Failing(Call::SetAttributes, path)) {
        return Status::Failure(*code);
    }
    auto it = nodes_.find(Resolved(path));
    if (it == nodes_.end()) {
        return Status::Failure(kErrorFileNotFound);
    }
    // The caller can change neither the kind of a node nor its link mark. Setting just
    // kAttrReadOnly on a junction leaves it read-only, a directory and a reparse point.
    const std::uint32_t reparse = it->second.attributes & kAttrReparsePoint;
    it->second.attributes =
        (it->second.folder ? (attributes | kAttrDirectory) : (attributes & ~kAttrDirectory)) |
        reparse;
    return Status::Success();
}

// Path failures are looked up by the destination, not the source. The new node takes over the
// source's bytes and attributes, so a copy of a read-only file is read-only as well.
Status FakeWindows::CopyFile(const std::u16string& from, const std::u16string& to,
                             Overwrite overwrite) {
    if (auto code = Failing(Call::CopyFile, to)) {
        return Status::Failure(*code);
    }
    const Node* source = Find(from);
    if (!source || source->folder) {
        return Status::Failure(kErrorFileNotFound);
    }
    const std::u16string key = Resolved(to);
    if (!ParentExists(key)) {
        return Status::Failure(kErrorPathNotFound);
    }
    auto existing = nodes_.find(key);
    if (existing != nodes_.end()) {
        if (overwrite == Overwrite::No) {
            return Status::Failure(kErrorAlreadyExists);
        }
        if (Locked(to)) {
            return Status::Failure(kErrorSharingViolation);
        }
        // Overwrite does not lift the read-only attribute; the caller has to clear it on the
        // destination first.
        if (existing->second.attributes & kAttrReadOnly) {
            return Status::Failure(kErrorAccessDenied);
        }
    }
    Node copy = *source;
    copy.path = Normalise(to);
    nodes_[key] = std::move(copy);
    return Status::Success();
}

Status FakeWindows::DeleteFile(const std::u16string& path) {
    if (auto code = Failing(Call::DeleteFile, path)) {
        return Status::Failure(*code);
    }
    const std::u16string key = Resolved(path);
    auto it = nodes_.find(key);
    if (it == nodes_.end()) {
        return Status::Failure(ParentExists(key) ? kErrorFileNotFound : kErrorPathNotFound);
    }
    // A folder (a junction too) cannot be deleted as a file, nor can a read-only file.
    if (it->second.folder || (it->second.attributes & kAttrReadOnly)) {
        return Status::Failure(kErrorAccessDenied);
    }
    if (Locked(path)) {
        return Status::Failure(kErrorSharingViolation);
    }
    nodes_.erase(it);
    return Status::Success();
}

Status FakeWindows::CreateDirectory(const std::u16string& path) {
    if (auto code = Failing(Call::CreateDirectory, path)) {
        return Status::Failure(*code);
    }
    const std::u16string key = Resolved(path);
    // An existing file or folder of that name fails the call. Only the last level is created, so a
    // caller has to make missing parents one by one, from the top.
    if (nodes_.count(key)) {
        return Status::Failure(kErrorAlreadyExists);
    }
    if (!ParentExists(key)) {
        return Status::Failure(kErrorPathNotFound);
    }
    Node node;
    node.path = Normalise(path);
    node.folder = true;
    node.attributes = kAttrDirectory;
    nodes_[key] = node;
    return Status::Success();
}

Status FakeWindows::CreatePrivateDirectory(const std::u16string& path, FolderAccess access) {
    if (auto code = Failing(Call::CreatePrivateDirectory)) {
        return Status::Failure(*code);
    }
    // Goes through CreateDirectory, so failures set for either call apply here. The access is
    // noted only for a folder that was just made; one that existed before keeps what it had.
    const Status made = CreateDirectory(path);
    if (made.ok()) {
        nodes_[Key(path)].access = access;
    }
    return made;
}

Status FakeWindows::RemoveDirectory(const std::u16string& path) {
    if (auto code = Failing(Call::RemoveDirectory, path)) {
        return Status::Failure(*code);
    }
    const std::u16string key = Resolved(path);
    auto it = nodes_.find(key);
    if (it == nodes_.end()) {
        return Status::Failure(ParentExists(key) ? kErrorFileNotFound : kErrorPathNotFound);
    }
    if (!it->second.folder) {
        return Status::Failure(267); // ERROR_DIRECTORY
    }
    // Has to come before the read-only and content checks, which apply to real folders only.
    if (!it->second.target.empty()) {
        nodes_.erase(it); // the link goes, whatever its target holds
        --junctions_;
        return Status::Success();
    }
    if (it->second.attributes & kAttrReadOnly) {
        return Status::Failure(kErrorAccessDenied);
    }
    if (HasChildren(key)) {
        return Status::Failure(145); // ERROR_DIR_NOT_EMPTY
    }
    nodes_.erase(it);
    return Status::Success();
}

Result<std::vector<std::uint8_t>> FakeWindows::ReadFileBytes(const std::u16string& path,
                                                             std::size_t maxBytes) {
    if (auto code = Failing(Call::ReadFileBytes, path)) {
        return Result<std::vector<std::uint8_t>>::Failure(*code);
    }
    const Node* node = Find(path);
    if (!node) {
        return Result<std::vector<std::uint8_t>>::Failure(kErrorFileNotFound);
    }
    if (node->folder) {
        return Result<std::vector<std::uint8_t>>::Failure(kErrorAccessDenied);
    }
    // A file of exactly maxBytes is still read; one byte more fails, and no part of it is
    // returned.
    if (node->bytes.size() > maxBytes) {
        return Result<std::vector<std::uint8_t>>::Failure(kErrorFileTooLarge);
    }
    return node->bytes;
}

Status FakeWindows::WriteFileBytes(const std::u16string& path,
                                   std::span<const std::uint8_t> bytes) {
    if (auto code = Failing(Call::WriteFileBytes, path)) {
        return Status::Failure(*code);
    }
    const std::u16string key = Resolved(path);
    if (!ParentExists(key)) {
        return Status::Failure(kErrorPathNotFound);
    }
    // This lookup creates a node when there is none, so the parent has to be checked before it;
    // otherwise a failed write would leave a file behind.
    auto& node = nodes_[key];
    if (node.folder || (node.attributes & kAttrReadOnly)) {
        return Status::Failure(kErrorAccessDenied);
    }
    // An empty path marks a node created just now. An existing file keeps its stored spelling and
    // its attributes, and only its bytes are replaced.
    if (node.path.empty()) {
        node.path = IsAbsolute(Normalise(path))
                        ? Normalise(path)
                        : Normalise(currentDirectory) + u"\\" + Normalise(path);
    }
    node.bytes.assign(bytes.begin(), bytes.end());
    return Status::Success();
}

Status FakeWindows::CreateNewFile(const std::u16string& path,
                                  std::span<const std::uint8_t> bytes) {
    if (auto code = Failing(Call::CreateNewFile)) {
        return Status::Failure(*code);
    }
    // Whatever is at the name, a link (kAttrReparsePoint) too, makes the call fail.
    if (Find(path) != nullptr) {
        return Status::Failure(kErrorFileExists);
    }
    // Writes through WriteFileBytes, so a missing parent and failures set for that call show up
    // here too.
    return WriteFileBytes(path, bytes);
}

Result<std::u16string> FakeWindows::FullPathName(const std::u16string& path) {
    if (auto code = Failing(Call::FullPathName)) {
        return Result<std::u16string>::Failure(*code);
    }
    if (Normalise(path).empty()) {
        return Result<std::u16string>::Failure(kErrorInvalidName);
    }
    return Full(path);
}

Status FakeWindows::SetCurrentDirectory(const std::u16string& path) {
    if (auto code = Failing(Call::SetCurrentDirectory)) {
        return Status::Failure(*code);
    }
    const Node* node = Find(path);
    if (!node || !node->folder) {
        return Status::Failure(kErrorPathNotFound);
    }
    // Takes the spelling stored with the node, not the caller's. Relative paths are resolved
    // against it from here on.
    currentDirectory = node->path;
    return Status::Success();
}

Status FakeWindows::ScheduleDeleteAtRestart(const std::u16string& path) {
    if (auto code = Failing(Call::ScheduleDeleteAtRestart, path)) {
        return Status::Failure(*code);
    }
    pendingDeletes.push_back(path);
    // Kept besides pendingDeletes because this list holds deletes and replaces together, in the
    // order they were requested. The file itself stays in place.
    pendingOperations.push_back(u"delete " + path);
    return Status::Success();
}

Status FakeWindows::ScheduleReplaceAtRestart(const std::u16string& from,
                                             const std::u16string& to) {
    // The failure is looked up by the source path, while CopyFile uses the destination.
    if (auto code = Failing(Call::ScheduleReplaceAtRestart, from)) {
        return Status::Failure(*code);
    }
    pendingReplaces.emplace_back(from, to);
    pendingOperations.push_back(u"replace " + from + u" -> " + to);
    return Status::Success();
}

Result<std::u16string> FakeWindows::ShortPathName(const std::u16string& path) {
    if (!Exists(path)) {
        return Status::Failure(kErrorFileNotFound);
    }
    auto it = shortNames.find(ToUpper(Normalise(path)));
    // Without a short name set by the test the path comes back unchanged.
    return it != shortNames.end() ? it->second : path;
}

Result<std::vector<FolderEntry>> FakeWindows::ListFolder(const std::u16string& folder) {
    // Time moves on even when the listing then fails, so a test can make a long search appear to
    // take time.
    tickCount += ticksPerListing;
    if (auto code = Failing(Call::ListFolder, folder)) {
        return Result<std::vector<FolderEntry>>::Failure(*code);
    }
    std::u16string key = Resolved(folder);
    // Listing a junction lists what it points at, as the system does.
    if (auto it = nodes_.find(key); it != nodes_.end() && !it->second.target.empty()) {
        // Resolved leaves the last component alone, so a folder that is itself a link is followed
        // here, one step.
        key = it->second.target;
    }
    const bool root = IsDriveRoot(key);
    auto self = nodes_.find(key);
    if (!root && (self == nodes_.end() || !self->second.folder)) {
        return Result<std::vector<FolderEntry>>::Failure(ParentExists(key) ? kErrorFileNotFound
                                                                           : kErrorPathNotFound);
    }
    std::vector<FolderEntry> entries;
    // A drive root's key ends with a backslash already; a second one would match nothing.
    const std::u16string prefix = key.ends_with(u'\\') ? key : key + u"\\";
    for (auto it = nodes_.lower_bound(prefix); it != nodes_.end() && it->first.starts_with(prefix);
         ++it) {
        // Another backslash after the prefix means a deeper level. Listing "C:\" gives
        // "C:\WINDOWS" but skips "C:\WINDOWS\SYSTEM32".
        if (it->first.find(u'\\', prefix.size()) != std::u16string::npos) {
            continue;
        }
        const std::u16string& path = it->second.path;
        entries.push_back({path.substr(path.rfind(u'\\') + 1), it->second.attributes});
    }
    return entries;
}

Status FakeWindows::SetRedirection(Redirection redirection) {
    if (auto code = Failing(Call::SetRedirection)) {
        return Status::Failure(*code);
    }
    if (!wow64) {
        return Status::Failure(kErrorCallNotImplemented);
    }
    // Only noted, not applied to paths; CallLibraryEntry stores the state with each call it logs.
    redirectionOff = redirection == Redirection::Off;
    redirectionChanges.push_back(redirection);
    return Status::Success();
}

bool FakeWindows::Locked(const std::u16string& path) const {
    return lockedFiles_.contains(Key(path));
}

Result<MutexHandle> FakeWindows::CreateOwnedMutex(const std::u16string& name) {
    if (auto code = Failing(Call::CreateOwnedMutex)) {
        return Result<MutexHandle>::Failure(*code);
    }
    mutexesCreated.push_back(name);
    // Holds the mutexes open now, while mutexesCreated keeps those released as well. A name
    // already in use is accepted and gets a handle of its own.
    openMutexes[nextMutex_] = name;
    return nextMutex_++;
}

void FakeWindows::ReleaseOwnedMutex(MutexHandle mutex) {
    openMutexes.erase(mutex);
}

Result<LaunchOutcome> FakeWindows::StartProcess(const ProcessLaunch& launch) {
    if (auto code = Failing(Call::StartProcess)) {
        return Result<LaunchOutcome>::Failure(*code);
    }
    launches.push_back(launch);
    LaunchOutcome outcome;
    // Only a waiting caller gets an exit code; otherwise the outcome keeps its default.
    if (launch.wait == WaitMode::WaitForExit) {
        outcome.exitCode = launchExitCode;
    }
    return outcome;
}

ExecutableKind FakeWindows::ExecutableType(const std::u16string& path) {
    // Kinds set by the test win over the extension. The path is only put in upper case here, so
    // the entry has to use the same form of path as the caller.
    auto it = executableKinds.find(ToUpper(path));
    if (it != executableKinds.end()) {
        return it->second;
    }
    return EndsWithNoCase(path, u".exe") ? ExecutableKind::Windows : ExecutableKind::NotExecutable;
}

Result<std::vector<RunningProcess>> FakeWindows::ListProcesses() {
    if (auto code = Failing(Call::ListProcesses)) {
        return Result<std::vector<RunningProcess>>::Failure(*code);
    }
    return processes;
}

Status FakeWindows::CallLibraryEntry(const std::u16string& library, const char* entry,
                                     std::uint32_t /*timeoutMs*/) {
    if (auto code = Failing(Call::CallLibraryEntry)) {
        return Status::Failure(*code);
    }
    // Logged before the checks, so calls to a missing or hanging library are recorded too, with
    // the redirection state they were made under.
    libraryCalls.push_back({library, entry, redirectionOff});
    if (!FileExists(*this, library)) {
        return Status::Failure(126); // ERROR_MOD_NOT_FOUND
    }
    if (hangingLibraries.contains(Key(library))) {
        // Reports the timeout at once, without waiting.
        return Status::Failure(kErrorTimeout);
    }
    return Status::Success();
}

Result<std::vector<std::uint8_t>> FakeWindows::ReadDataResource(int id) {
    if (auto code = Failing(Call::ReadDataResource)) {
        return Result<std::vector<std::uint8_t>>::Failure(*code);
    }
    auto it = resources.find(id);
    if (it == resources.end()) {
        return Result<std::vector<std::uint8_t>>::Failure(kErrorResourceNameNotFound);
    }
    return it->second;
}

void FakeWindows::ExitProcess(std::uint32_t code) {
    // Leaves the code under test as an exception, so that nothing after the call runs and the test
    // can go on. Unlike a real process exit this unwinds the stack and runs destructors, and a
    // catch-all handler on the way would stop it.
    throw FakeExit{code};
}

int FakeWindows::MessageBox(const std::u16string& text, const std::u16string& title,
                            std::uint32_t flags) {
    boxes.push_back({text, title, flags});
    // With no answer queued the box is taken as confirmed, so tests need to script only the boxes
    // they care about.
    if (boxAnswers.empty()) {
        return kIdOk;
    }
    const int answer = boxAnswers.front();
    boxAnswers.pop_front();
    return answer;
}

int FakeWindows::ShowNotice(const NoticeModel& notice) {
    notices.push_back(notice);
    if (noticeAnswers.empty()) {
        // Falls back to the first button, so the notice must have at least one.
        return notice.buttons[0].result;
    }
    const int answer = noticeAnswers.front();
    noticeAnswers.pop_front();
    return answer;
}

namespace {

class FakeQuestionControl : public QuestionWindowControl {
public:
    explicit FakeQuestionControl(FakeWindows& os) : os_(os) {}
    void ShowWorking(const std::u16string& label) override {
        os_.questionWorkingLabels.push_back(label);
    }
    void Report(const ProgressCounts& counts) override {
        os_.progressReports.push_back(counts);
        // Stored at the same index as its report, which lets a test check how much simulated time
        // passed between two reports.
        os_.progressReportTicks.push_back(os_.tickCount);
    }

private:
    FakeWindows& os_;
};

} // namespace

// Plays the queued actions as if a user made them. Yes and No end the window, and so does a close
// that the events allow; a refused close moves on to the next action. For example, a refused
// CloseBox followed by Yes calls OnClose and then OnYes. An empty queue ends the window with no
// further event, and unused actions stay for a later window.
void FakeWindows::RunQuestionWindow(const QuestionWindowModel& window,
                                    QuestionWindowEvents& events) {
    questions.push_back(window);
    FakeQuestionControl control(*this);
    while (!questionActions.empty()) {
        const QuestionAction action = questionActions.front();
        // Removed before the event runs, because the handler may throw FakeExit or open another
        // window, and neither may see this action again.
        questionActions.pop_front();
        switch (action) {
        case QuestionAction::Yes:
            events.OnYes(control);
            return;
        case QuestionAction::No:
            events.OnNo();
            return;
        case QuestionAction::CloseBox:
            if (events.OnClose(CloseReason::CloseBox) == CloseAnswer::Allow) {
                return;
            }
            break;
        case QuestionAction::OtherClose:
            if (events.OnClose(CloseReason::Other) == CloseAnswer::Allow) {
                return;
            }
            break;
        }
    }
}

bool FakeWindows::ShowSysBackupFiles(const SystemFilesWindowModel& window) {
    systemFileWindows.push_back(window);
    // Declines the restore unless the test has queued an answer.
    if (restoreAnswers.empty()) {
        return false;
    }
    const bool answer = restoreAnswers.front();
    restoreAnswers.pop_front();
    return answer;
}

bool FakeWindows::ShowRemainingFiles(const RemainingFilesWindowModel& window,
                                     RemainingFilesWindowEvents& events) {
    remainingFileWindows.push_back(window);
    RemainingFilesAction action = RemainingFilesAction::No;
    if (!remainingFilesActions.empty()) {
        action = remainingFilesActions.front();
        remainingFilesActions.pop_front();
    }
    // The confirmation is asked only after Yes, and both must agree. The combined result is what
    // gets recorded, so a Yes that was not confirmed appears as false.
    const bool remove = action == RemainingFilesAction::Yes && events.ConfirmDelete();
    remainingFilesAnswers.push_back(remove);
    return remove;
}

void FakeWindows::RunCompletionWindow(const CompletionWindowModel& window,
                                      CompletionWindowEvents& events) {
    questionHidden = true;
    completionWindows.push_back(window);
    // Unlike the question window, this does not stop at an answer: it delivers actions until the
    // queue is empty, so Restart followed by Ok triggers both events. An event that throws leaves
    // the rest queued.
    while (!completionActions.empty()) {
        const CompletionAction action = completionActions.front();
        completionActions.pop_front();
        switch (action) {
        case CompletionAction::Ok:
        case CompletionAction::CloseBox:
            events.OnOk();
            break;
        case CompletionAction::Restart:
            events.OnRestart();
            break;
        case CompletionAction::OtherClose:
            events.OnOtherClose();
            break;
        }
    }
}

Result<std::uint32_t> FakeWindows::NetworkAliveFlags() {
    if (!networkAlive) {
        return Result<std::uint32_t>::Failure(0);
    }
    return *networkAlive;
}

Result<std::u16string> FakeWindows::AssociatedProgram(const std::u16string& document) {
    executableQueries.push_back(document);
    if (!Exists(document)) {
        return Result<std::u16string>::Failure(kErrorFileNotFound);
    }
    const std::size_t dot = document.rfind(u'.');
    const auto program =
        executables.find(ToUpper(dot == std::u16string::npos ? u"" : document.substr(dot)));
    if (program == executables.end()) {
        return Result<std::u16string>::Failure(31); // SE_ERR_NOASSOC
    }
    return program->second;
}

Status FakeWindows::AdjustPrivilege(const std::u16string& name, PrivilegeChange change) {
    // Attempts are logged whether or not the privilege is held, so a test sees failed ones too.
    privilegeChanges.emplace_back(name, change);
    return heldPrivileges.contains(name) ? Status::Success() : Status::Failure(1300);
}

Status FakeWindows::RestartSystem() {
    ++restarts;
    return Status::Success();
}

bool FakeWindows::FontResourceLoaded(const std::u16string& path) {
    return loadedFonts.count(ToUpper(path)) != 0;
}

Status FakeWindows::RemoveFontResource(const std::u16string& path) {
    // Logged before the result is known, so an attempt to remove a font that is not loaded is
    // recorded as well.
    removedFonts.push_back(path);
    return loadedFonts.erase(ToUpper(path)) != 0 ? Status::Success()
                                                 : Status::Failure(kErrorFileNotFound);
}

Status FakeWindows::TerminateProcessById(std::uint32_t id, std::uint32_t exitCode) {
    if (auto code = Failing(Call::TerminateProcessById)) {
        return Status::Failure(*code);
    }
    const auto process = std::find_if(processes.begin(), processes.end(),
                                      [id](const RunningProcess& p) { return p.id == id; });
    // An exit code other than 0 gets the same error as an unknown id, which ties callers to ending
    // processes with 0.
    if (process == processes.end() || exitCode != 0) {
        return Status::Failure(kErrorInvalidHandle);
    }
    // Taking the process out makes later ListProcesses calls show it as gone.
    processes.erase(process);
    terminatedIds.push_back(id);
    return Status::Success();
}

Result<std::u16string> FakeWindows::FontResourceDescription(const std::u16string& path) {
    if (!FontResourceLoaded(path)) {
        return Status::Failure(kErrorFileNotFound);
    }
    auto it = fontDescriptions.find(ToUpper(path));
    // A loaded font without a description succeeds with an empty text; only a font that is not
    // loaded is an error.
    return it != fontDescriptions.end() ? it->second : std::u16string();
}

Status FakeWindows::AddFontResource(const std::u16string& path) {
    if (!FileExists(*this, path)) {
        return Status::Failure(kErrorFileNotFound);
    }
    fontsAdded.push_back(path);
    loadedFonts.insert(ToUpper(path));
    return Status::Success();
}

} // namespace ombrix::test
