#pragma once

#include "core/Result.h"
#include "win32/WindowsHeaders.h"

#include <oaidl.h>
#include <string>
#include <vector>

namespace ombrix::win32 {

// A VARIANT that clears itself.
class Variant {
public:
    Variant() { VariantInit(&value_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    Variant(Variant&& other) noexcept;
    Variant& operator=(Variant&& other) noexcept;
    ~Variant() { VariantClear(&value_); }

    static Variant Text(const std::u16string& text);
    static Variant Long(long number);
    static Variant Bool(bool flag);
    static Variant TextArray(const std::vector<std::u16string>& texts);

    [[nodiscard]] VARIANT& Get() { return value_; }
    [[nodiscard]] const VARIANT& Get() const { return value_; }
    // The value as text (VT_BSTR, or converted); empty for VT_EMPTY and VT_NULL.
    [[nodiscard]] std::u16string AsText() const;
    [[nodiscard]] long AsLong() const;

private:
    VARIANT value_;
};

// An automation object reached by name through IDispatch, as a script would reach it. Each
// failure carries the HRESULT (the object's own one when it raised an exception).
class DispatchObject {
public:
    DispatchObject() = default;
    explicit DispatchObject(IDispatch* owned) : object_(owned) {}
    DispatchObject(const DispatchObject&) = delete;
    DispatchObject& operator=(const DispatchObject&) = delete;
    DispatchObject(DispatchObject&& other) noexcept;
    DispatchObject& operator=(DispatchObject&& other) noexcept;
    ~DispatchObject();

    // CoCreateInstance of a ProgID ("Schedule.Service").
    static Result<DispatchObject> Create(const wchar_t* progId);
    // CoGetObject of a moniker ("winmgmts:...").
    static Result<DispatchObject> FromMoniker(const wchar_t* moniker);
    // Takes the object out of a VT_DISPATCH (or VT_UNKNOWN) value.
    static Result<DispatchObject> FromVariant(Variant& value);

    [[nodiscard]] bool Valid() const { return object_ != nullptr; }
    [[nodiscard]] IDispatch* Get() const { return object_; }

    // Arguments are given in their declared order.
    Result<Variant> Call(const wchar_t* name, std::vector<Variant> arguments = {});
    Result<Variant> GetProperty(const wchar_t* name, std::vector<Variant> arguments = {});
    Status PutProperty(const wchar_t* name, Variant value);
    Result<DispatchObject> CallObject(const wchar_t* name, std::vector<Variant> arguments = {});
    Result<DispatchObject> Object(const wchar_t* name, std::vector<Variant> arguments = {});

private:
    Result<Variant> Invoke(const wchar_t* name, WORD flags, std::vector<Variant>& arguments);

    IDispatch* object_ = nullptr;
};

} // namespace ombrix::win32
