/*
 * Move-only owner for a GDI handle. Destruction and move assignment both go through Reset, which
 * deletes the old handle before storing the new one.
 */
#pragma once

#include "win32/WindowsHeaders.h"

#include <utility>

namespace ombrix::win32 {

// Owns a GDI object (font, bitmap, brush) and deletes it once.
template <typename T> class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(T object) : object_(object) {}
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    GdiObject(GdiObject&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        // Without this test a self-move would delete the handle.
        if (this != &other)
            Reset(std::exchange(other.object_, nullptr));
        return *this;
    }
    ~GdiObject() { Reset(); }

    [[nodiscard]] T Get() const { return object_; }
    // The old object must not be selected into a device context at this point, or DeleteObject
    // fails.
    void Reset(T object = nullptr) {
        if (object_ != nullptr)
            DeleteObject(object_);
        object_ = object;
    }

private:
    T object_ = nullptr;
};

} // namespace ombrix::win32
