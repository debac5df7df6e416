/*
 * Keeps registry keys in one sorted map, each under a text id that combines root, view or user,
 * and upper-case path. Every operation first turns its key into that id, so views, impersonated
 * users and case are settled in one place. Parents are not stored when a child is made; they exist
 * through the ids that begin with theirs. Planned write failures affect setting values and
 * creating keys, but not reading or deleting.
 */
#include "FakeRegistry.h"

#include "core/Text.h"

#include <sstream>

namespace ombrix::test {

std::u16string FakeRegistry::KeyOf(const RegistryKey& key) const {
    // Indexed by the number of the RegistryRoot value, so the order here must follow that enum.
    static const char16_t* const kRoots[] = {u"HKLM", u"HKCU", u"HKCR", u"HKU"};
    std::u16string view = u"";
    if (wow64 && key.root != RegistryRoot::CurrentUser) {
        view = key.view == RegistryAccessView::View64 ? u"[64]" : u"[32]";
    }
    if (key.root == RegistryRoot::CurrentUser && currentUser) {
        if (const std::u16string user = currentUser(); !user.empty()) {
            view = u"(" + ToUpper(user) + u")";
        }
    }
    std::u16string path = ToUpper(key.path);
    while (!path.empty() && path.back() == u'\\') {
        path.pop_back();
    }
    return std::u16string(kRoots[static_cast<int>(key.root)]) + view + u"\\" + path;
}

std::optional<RegistryValue> FakeRegistry::Value(const RegistryKey& key,
                                                 const std::u16string& name) const {
    auto k = keys_.find(KeyOf(key));
    if (k == keys_.end()) {
        return std::nullopt;
    }
    auto v = k->second.find(ToUpper(name));
    if (v == k->second.end()) {
        return std::nullopt;
    }
    return v->second;
}

// Prints one line per value, so a key without values does not appear.
std::string FakeRegistry::Dump() const {
    std::ostringstream out;
    for (const auto& [key, values] : keys_) {
        for (const auto& [name, value] : values) {
            out << "registry " << ToUtf8(key) << " | " << ToUtf8(name) << " = ";
            if (auto* text = std::get_if<std::u16string>(&value.data)) {
                out << ToUtf8(*text);
            } else {
                out << std::get<std::uint32_t>(value.data);
            }
            out << "\n";
        }
    }
    return out.str();
}

Status FakeRegistry::SetValue(const RegistryKey& key, const std::u16string& name,
                              const RegistryValue& value) {
    if (failWrites_) {
        return Status::Failure(*failWrites_);
    }
    // Makes the key if it is absent and replaces a value of the same name in any case.
    keys_[KeyOf(key)][ToUpper(name)] = value;
    return Status::Success();
}

Result<RegistryValue> FakeRegistry::QueryValue(const RegistryKey& key,
                                               const std::u16string& name) {
    auto value = Value(key, name);
    if (!value) {
        return Status::Failure(kErrorFileNotFound);
    }
    return *value;
}

// Removing the last value leaves the key itself in place, empty.
Status FakeRegistry::DeleteValue(const RegistryKey& key, const std::u16string& name) {
    auto k = keys_.find(KeyOf(key));
    if (k == keys_.end() || k->second.erase(ToUpper(name)) == 0) {
        return Status::Failure(kErrorFileNotFound);
    }
    return Status::Success();
}

bool FakeRegistry::HasSubkeys(const std::u16string& id) const {
    const std::u16string prefix = id + u"\\";
    // The map is sorted, so the first id not below the prefix is a subkey if there is one. The
    // closing backslash keeps APP2 from counting as a child of APP.
    auto it = keys_.lower_bound(prefix);
    return it != keys_.end() && it->first.starts_with(prefix);
}

bool FakeRegistry::KeyExists(const RegistryKey& key) const {
    const std::u16string id = KeyOf(key);
    return keys_.count(id) != 0 || HasSubkeys(id);
}

Status FakeRegistry::CreateKey(const RegistryKey& key) {
    if (failWrites_) {
        return Status::Failure(*failWrites_);
    }
    // An existing key keeps its values.
    keys_.try_emplace(KeyOf(key));
    return Status::Success();
}

Status FakeRegistry::SetExistingValue(const RegistryKey& key, const std::u16string& name,
                                      const RegistryValue& value) {
    // Checked before the write, because SetValue would create the key. A missing key is therefore
    // reported ahead of a planned write failure.
    if (!KeyExists(key)) {
        return Status::Failure(kErrorFileNotFound);
    }
    return SetValue(key, name, value);
}

Status FakeRegistry::DeleteKey(const RegistryKey& parent, const std::u16string& leaf) {
    if (leaf.empty()) {
        return Status::Failure(87); // ERROR_INVALID_PARAMETER
    }
    // Copying the parent carries over its root and view; only the path grows by the leaf.
    RegistryKey key = parent;
    key.path = parent.path.empty() ? leaf : parent.path + u"\\" + leaf;
    const std::u16string id = KeyOf(key);
    if (HasSubkeys(id)) {
        return Status::Failure(kErrorAccessDenied); // never recursive
    }
    if (keys_.erase(id) == 0) {
        return Status::Failure(kErrorFileNotFound);
    }
    return Status::Success();
}

} // namespace ombrix::test
