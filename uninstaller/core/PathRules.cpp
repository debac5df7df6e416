/*
 * Turns raw path text into one comparable form and answers questions about such paths by comparing
 * characters alone, without asking the file system. NormalisedPath settles the root first, then
 * resolves the components behind it, and gives nullopt for text it can't accept. IsInsideFolder,
 * IsVolumeRoot, ParentOf and LeafOf look for backslashes only, so a path with forward slashes or
 * unresolved dots has to go through NormalisedPath before it reaches them. MatchesPattern stands
 * apart and works on a single name.
 */
#include "core/PathRules.h"

#include "core/Text.h"

#include <array>
#include <vector>

namespace ombrix {

namespace {

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

bool IsDriveLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Names Windows turns into devices wherever they stand in a path ("C:\App\con.txt" is CON).
bool IsDeviceName(std::u16string_view component) {
    // The name ends at the first dot, so "nul.tar.gz" is tested as "nul". Blanks and colons left
    // at its end go too, which makes "CON .txt" and "NUL:" count as devices.
    std::u16string_view stem = component.substr(0, component.find(u'.'));
    while (!stem.empty() && (stem.back() == u' ' || stem.back() == u':')) {
        stem.remove_suffix(1);
    }
    static constexpr std::array<std::u16string_view, 6> kNames = {u"CON", u"PRN",    u"AUX",
                                                                  u"NUL", u"CONIN$", u"CONOUT$"};
    for (auto name : kNames) {
        if (EqualsNoCase(stem, name)) {
            return true;
        }
    }
    // The stem must have exactly four characters: COM1 and "lpt9.log" are devices, while COM, COM0
    // and COM10 are ordinary names.
    if (stem.size() == 4 && (StartsWithNoCase(stem, u"COM") || StartsWithNoCase(stem, u"LPT"))) {
        const char16_t digit = stem[3];
        return (digit >= u'1' && digit <= u'9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
    }
    return false;
}

} // namespace

std::optional<std::u16string> NormalisedPath(std::u16string_view raw) {
    std::u16string_view path = TrimView(raw);
    std::u16string prefix; // "C:" or "\\server\share"
    std::u16string_view rest;
    if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
        (path[2] == u'?' || path[2] == u'.') && IsSeparator(path[3])) {
        // The long form names a drive or a share as well; anything else (devices, volumes,
        // GLOBALROOT, "\\.\") is another namespace.
        if (path[2] == u'.') {
            return std::nullopt;
        }
        std::u16string_view inner = path.substr(4);
        if (StartsWithNoCase(inner, u"UNC\\")) {
            // For "\\?\UNC\srv\share\a" the text after "UNC\" is "srv\share\a". With two
            // backslashes put back in front it runs through the same share checks as a path typed
            // that way.
            return NormalisedPath(u"\\\\" + std::u16string(inner.substr(4)));
        }
        if (inner.size() >= 2 && IsDriveLetter(inner[0]) && inner[1] == u':') {
            return NormalisedPath(inner);
        }
        return std::nullopt;
    }
    if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == u':') {
        // This also refuses a bare "C:", and "\\?\C:" after the recursion above.
        if (path.size() < 3 || !IsSeparator(path[2])) {
            return std::nullopt; // "C:x" is relative to that drive's current folder
        }
        prefix = {ToUpperChar(path[0]), u':'};
        rest = path.substr(3);
    } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // \\server\share: both parts are the root and must be there.
        std::u16string_view tail = path.substr(2);
        // In "\\srv\share\a" the tail is "srv\share\a": serverEnd stops at 3, shareEnd at 9, and
        // the rest is "a".
        std::size_t serverEnd = 0;
        while (serverEnd < tail.size() && !IsSeparator(tail[serverEnd])) {
            ++serverEnd;
        }
        std::size_t shareEnd = serverEnd + 1;
        while (shareEnd < tail.size() && !IsSeparator(tail[shareEnd])) {
            ++shareEnd;
        }
        // Must come before the substr calls below. With no separator after the server, as in
        // "\\srv", serverEnd + 1 lies beyond the tail and substr would throw.
        if (serverEnd == 0 || serverEnd >= tail.size() || shareEnd == serverEnd + 1) {
            return std::nullopt;
        }
        const std::u16string_view server = tail.substr(0, serverEnd);
        const std::u16string_view share = tail.substr(serverEnd + 1, shareEnd - serverEnd - 1);
        // The root is copied into the prefix and never reaches the component loop, so a share
        // named "." or ".." would stay in the result unresolved.
        if (server == u"." || server == u"?" || share == u"." || share == u"..") {
            return std::nullopt;
        }
        prefix = u"\\\\" + std::u16string(server) + u"\\" + std::u16string(share);
        rest = shareEnd < tail.size() ? tail.substr(shareEnd + 1) : std::u16string_view();
    } else {
        return std::nullopt; // relative, or rooted on no drive
    }

    // Windows' own trimming: a component loses one trailing "." ("a." is "a"); the last one, when
    // no separator follows, every trailing "." and blank.
    const bool endsWithSeparator = !rest.empty() && IsSeparator(rest.back());
    // These are views into the text of raw, not copies. That text outlives them, as the result
    // string is built before the function returns.
    std::vector<std::u16string_view> parts;
    std::size_t at = 0;
    while (at <= rest.size()) {
        std::size_t end = at;
        while (end < rest.size() && !IsSeparator(rest[end])) {
            ++end;
        }
        std::u16string_view part = rest.substr(at, end - at);
        const bool last = end >= rest.size();
        if (part != u"." && part != u"..") {
            // "C:\a.\b. ." becomes "C:\a\b": the inner "a." loses its one dot, the last component
            // loses dot, blank and dot. An inner "a.." keeps both dots, because the character
            // before the final dot is a dot as well.
            if (last && !endsWithSeparator) {
                while (!part.empty() && (part.back() == u'.' || part.back() == u' ')) {
                    part.remove_suffix(1);
                }
            } else if (part.size() >= 2 && part.back() == u'.' && part[part.size() - 2] != u'.') {
                part.remove_suffix(1);
            }
        }
        // A ".." with nothing left to remove is dropped, so "C:\..\x" gives "C:\x" and a path
        // can't climb above its drive or share.
        if (part == u"..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != u".") {
            if (IsDeviceName(part)) {
                return std::nullopt;
            }
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::u16string out = prefix;
    // Only a drive prefix has two characters. A share root therefore stays "\\srv\share" without a
    // trailing backslash, the form IsVolumeRoot expects.
    if (parts.empty() && prefix.size() == 2) {
        out += u'\\'; // "C:\"
    }
    for (auto part : parts) {
        out += u'\\';
        out += part;
    }
    return out;
}

bool IsInsideFolder(std::u16string_view path, std::u16string_view folder) {
    // An empty folder contains nothing. Without this test it would be a prefix of every path, and
    // back() below would be called on an empty view.
    if (folder.empty() || path.size() < folder.size() || !StartsWithNoCase(path, folder)) {
        return false;
    }
    // A shared prefix is not enough; it has to end at a component boundary. For "C:\Apple" and
    // "C:\App" the character at index 6 is "l", so the answer is no. "C:\" brings its own boundary
    // as its last character.
    return path.size() == folder.size() || folder.back() == u'\\' || path[folder.size()] == u'\\';
}

bool IsInsideAnyFolder(std::u16string_view path, const std::vector<std::u16string>& folders) {
    for (const auto& folder : folders) {
        if (IsInsideFolder(path, folder)) {
            return true;
        }
    }
    return false;
}

// Compares the text only: "C:\App" and "C:\App\" are different here, so both sides need the same
// form.
bool SamePath(std::u16string_view a, std::u16string_view b) {
    return EqualsNoCase(a, b);
}

bool IsVolumeRoot(std::u16string_view path) {
    if (path.size() == 3 && path[1] == u':' && path[2] == u'\\') {
        return true;
    }
    if (!path.starts_with(u"\\\\")) {
        return false;
    }
    // The search starts behind the two leading backslashes. "\\srv\share" has one more backslash,
    // at index 5, and is a root; "\\srv\share\a" has a second one and is not.
    const std::size_t serverEnd = path.find(u'\\', 2);
    return serverEnd != std::u16string_view::npos &&
           path.find(u'\\', serverEnd + 1) == std::u16string_view::npos;
}

// The result is a view into the argument and must not outlive it. The parent of "C:\App" is "C:"
// without its backslash, which is not the normalised drive root; JoinPath adds the backslash
// again.
std::u16string_view ParentOf(std::u16string_view path) {
    const std::size_t slash = path.rfind(u'\\');
    return slash == std::u16string_view::npos ? std::u16string_view() : path.substr(0, slash);
}

std::u16string_view LeafOf(std::u16string_view path) {
    const std::size_t slash = path.rfind(u'\\');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

std::u16string JoinPath(std::u16string_view folder, std::u16string_view name) {
    std::u16string out(folder);
    // A drive root already ends in a backslash and gets no second one. An empty folder gives the
    // name alone, which is a relative path.
    if (!out.empty() && out.back() != u'\\') {
        out += u'\\';
    }
    out += name;
    return out;
}

bool MatchesPattern(std::u16string_view name, std::u16string_view pattern) {
    if (pattern == u"*" || pattern == u"*.*") {
        return true;
    }
    if (!pattern.empty() && pattern.back() == u'.') {
        // "*." and "ab?." : names without an extension.
        return name.find(u'.') == std::u16string_view::npos &&
               MatchesPattern(name, pattern.substr(0, pattern.size() - 1));
    }
    // Iterative glob with one backtracking point for the last "*".
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starP = std::u16string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == u'?' || ToUpperChar(pattern[p]) == ToUpperChar(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            // The star first stands for no text at all. Its place in the pattern and in the name
            // are kept for a later retry.
            starP = p++;
            starN = n;
        } else if (starP != std::u16string_view::npos) {
            // On a mismatch the latest star takes one more character and matching resumes behind
            // it. With "*ab" and "aab" the first try fails at the second "a"; the star then takes
            // the first "a" and "ab" fits.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match empty text. A "?" left over does not, so "ab?" refuses "ab".
    while (p < pattern.size() && pattern[p] == u'*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace ombrix
