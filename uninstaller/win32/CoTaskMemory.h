#pragma once

#include "win32/WindowsHeaders.h"

#include <objbase.h>

namespace ombrix::win32 {

// Owns memory the shell hands out (an item id list) and frees it with CoTaskMemFree.
template <typename T> class CoTaskMemory {
public:
    CoTaskMemory() = default;
    CoTaskMemory(const CoTaskMemory&) = delete;
    CoTaskMemory& operator=(const CoTaskMemory&) = delete;
    ~CoTaskMemory() { CoTaskMemFree(pointer_); }

    [[nodiscard]] T* Get() const { return pointer_; }
    [[nodiscard]] T** Out() { return &pointer_; }

private:
    T* pointer_ = nullptr;
};

} // namespace ombrix::win32
