/*
 * Move-only owner for one COM interface pointer. Calls that return an interface write it through
 * Out or OutVoid, and the destructor or a later move assignment releases it. Get lends the pointer
 * without adding a reference.
 */
#pragma once

#include <unknwn.h>
#include <utility>

namespace ombrix::win32 {

// Holds one reference to a COM object and releases it once.
template <typename T> class ComPointer {
public:
    ComPointer() = default;
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    ComPointer(ComPointer&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ComPointer& operator=(ComPointer&& other) noexcept {
        // Without this test a self-move would release the object and keep a dangling pointer.
        if (this != &other) {
            if (pointer_ != nullptr)
                pointer_->Release();
            pointer_ = std::exchange(other.pointer_, nullptr);
        }
        return *this;
    }
    ~ComPointer() {
        if (pointer_ != nullptr)
            pointer_->Release();
    }

    [[nodiscard]] T* Get() const { return pointer_; }
    T* operator->() const { return pointer_; }
    // Exposes the raw slot and releases nothing, so use it on an empty holder.
    [[nodiscard]] T** Out() { return &pointer_; }
    [[nodiscard]] void** OutVoid() { return reinterpret_cast<void**>(&pointer_); }

private:
    T* pointer_ = nullptr;
};

} // namespace ombrix::win32
