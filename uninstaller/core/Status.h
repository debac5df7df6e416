#pragma once

#include <cstdint>

namespace ombrix {

// Win32 error codes the core tells apart; everything else is just "failed".
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorPathNotFound = 3;
inline constexpr std::uint32_t kErrorAccessDenied = 5;
inline constexpr std::uint32_t kErrorInvalidHandle = 6;
inline constexpr std::uint32_t kErrorNotEnoughMemory = 8;
inline constexpr std::uint32_t kErrorSharingViolation = 32;
inline constexpr std::uint32_t kErrorFileExists = 80;
inline constexpr std::uint32_t kErrorCallNotImplemented = 120;
inline constexpr std::uint32_t kErrorTimeout = 1460;
inline constexpr std::uint32_t kErrorInvalidName = 123;
inline constexpr std::uint32_t kErrorAlreadyExists = 183;
inline constexpr std::uint32_t kErrorFileTooLarge = 223;
inline constexpr std::uint32_t kErrorResourceTypeNotFound = 1813;
inline constexpr std::uint32_t kErrorResourceNameNotFound = 1814;
inline constexpr std::uint32_t kErrorCancelled = 1223;

// Outcome of a Windows call without a value: success, or the Win32 error code of the failure.
class [[nodiscard]] Status {
public:
    static Status Success() { return Status(0); }
    static Status Failure(std::uint32_t code) { return Status(code == 0 ? 1u : code); }

    bool ok() const { return code_ == 0; }
    explicit operator bool() const { return ok(); }
    std::uint32_t error() const { return code_; }
    bool notFound() const { return code_ == kErrorFileNotFound || code_ == kErrorPathNotFound; }
    bool accessDenied() const { return code_ == kErrorAccessDenied; }

private:
    explicit Status(std::uint32_t code) : code_(code) {}
    std::uint32_t code_;
};

} // namespace ombrix
