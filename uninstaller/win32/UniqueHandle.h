/*
 * Ties one kernel handle to one scope: a move hands the handle on and leaves the source empty, so
 * a single object closes it, in its destructor or through Reset.
 */
#pragma once

#include "win32/WindowsHeaders.h"

#include <utility>

namespace ombrix::win32 {

// Owns a kernel handle and closes it once. Both "no handle" values (NULL and
// INVALID_HANDLE_VALUE) count as empty.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other)
            Reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    ~UniqueHandle() { Reset(); }

    [[nodiscard]] bool Valid() const {
        return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE;
    }
    [[nodiscard]] HANDLE Get() const { return handle_; }
    // Gives the handle up without closing it; from here on the caller has to close it.
    [[nodiscard]] HANDLE Release() { return std::exchange(handle_, nullptr); }
    // Closes the held handle before storing the new one, so the handle already held must not be
    // passed in.
    void Reset(HANDLE handle = nullptr) {
        if (Valid())
            CloseHandle(handle_);
        handle_ = handle;
    }

private:
    HANDLE handle_ = nullptr;
};

} // namespace ombrix::win32
