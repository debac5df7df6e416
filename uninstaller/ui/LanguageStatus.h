#pragma once

#include <string>
#include <utility>

namespace ombrix {

// Outcome of loading a language: success, or the error text that ends the program. Reads like
// Status: true on success.
class [[nodiscard]] LanguageStatus {
public:
    static LanguageStatus Success() { return LanguageStatus(std::u16string()); }
    static LanguageStatus Failure(std::u16string text) { return LanguageStatus(std::move(text)); }

    bool ok() const { return error_.empty(); }
    explicit operator bool() const { return ok(); }
    // Empty on success.
    const std::u16string& errorText() const { return error_; }

private:
    explicit LanguageStatus(std::u16string error) : error_(std::move(error)) {}
    std::u16string error_;
};

} // namespace ombrix
