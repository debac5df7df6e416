/*
 * Wraps late-bound COM automation: Variant owns a VARIANT, and DispatchObject owns an IDispatch
 * pointer and reaches its members by name. An object comes from Create, FromMoniker or
 * FromVariant. Call, GetProperty and PutProperty all go through Invoke, which looks up the name,
 * passes the arguments and turns a failure into a Status holding the HRESULT. CallObject and
 * Object add a FromVariant step, so that a returned object can be used in turn. COM must be
 * initialized on the calling thread before objects are created.
 */
#include "win32/Dispatch.h"

#include "win32/WideText.h"
#include "win32/Win32Calls.h"

#include <utility>

namespace ombrix::win32 {

Variant::Variant(Variant&& other) noexcept : value_(other.value_) {
    // The bits were taken over as they are, so the source is reset to VT_EMPTY; otherwise both
    // destructors would free the same string, array or object.
    VariantInit(&other.value_);
}

Variant& Variant::operator=(Variant&& other) noexcept {
    if (this != &other) {
        VariantClear(&value_);
        value_ = other.value_;
        VariantInit(&other.value_);
    }
    return *this;
}

Variant Variant::Text(const std::u16string& text) {
    Variant v;
    v.value_.vt = VT_BSTR;
    // The length is passed explicitly, so embedded null characters survive. If the allocation
    // fails, bstrVal is null, which AsText reads as empty text.
    v.value_.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                                         static_cast<UINT>(text.size()));
    return v;
}

Variant Variant::Long(long number) {
    Variant v;
    v.value_.vt = VT_I4;
    v.value_.lVal = number;
    return v;
}

Variant Variant::Bool(bool flag) {
    Variant v;
    v.value_.vt = VT_BOOL;
    // Automation's true is VARIANT_TRUE, which is -1 and not 1.
    v.value_.boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

Variant Variant::TextArray(const std::vector<std::u16string>& texts) {
    Variant v;
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(texts.size()));
    // Without an array the result stays VT_EMPTY.
    if (array == nullptr)
        return v;
    for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
        Variant item = Text(texts[static_cast<std::size_t>(i)]);
        // The array gets its own copy, so item can free its string at the end of each pass.
        SafeArrayPutElement(array, &i, &item.Get()); // copies the element
    }
    v.value_.vt = VT_ARRAY | VT_VARIANT;
    v.value_.parray = array;
    return v;
}

std::u16string Variant::AsText() const {
    if (value_.vt == VT_BSTR)
        return value_.bstrVal != nullptr
                   ? Utf16(std::wstring_view(value_.bstrVal, SysStringLen(value_.bstrVal)))
                   : std::u16string();
    if (value_.vt == VT_EMPTY || value_.vt == VT_NULL)
        return {};
    // Converts into a second Variant and leaves value_ unchanged. The result is VT_BSTR, so the
    // call to AsText below goes no deeper than one level.
    Variant text;
    if (FAILED(VariantChangeType(&text.Get(), const_cast<VARIANT*>(&value_), 0, VT_BSTR)))
        return {};
    return text.AsText();
}

long Variant::AsLong() const {
    if (value_.vt == VT_I4)
        return value_.lVal;
    Variant number;
    // A value that can't be converted gives 0, which callers can't tell from a real 0.
    if (FAILED(VariantChangeType(&number.Get(), const_cast<VARIANT*>(&value_), 0, VT_I4)))
        return 0;
    return number.Get().lVal;
}

DispatchObject::DispatchObject(DispatchObject&& other) noexcept
    : object_(std::exchange(other.object_, nullptr)) {}

DispatchObject& DispatchObject::operator=(DispatchObject&& other) noexcept {
    if (this != &other) {
        if (object_ != nullptr)
            object_->Release();
        object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
}

DispatchObject::~DispatchObject() {
    if (object_ != nullptr)
        object_->Release();
}

Result<DispatchObject> DispatchObject::Create(const wchar_t* progId) {
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(progId, &clsid);
    if (FAILED(hr))
        return Status::Failure(static_cast<std::uint32_t>(hr));
    IDispatch* object = nullptr;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                          IID_IDispatch, reinterpret_cast<void**>(&object));
    // A null object counts as a failure even when hr reports success, so a successful Result holds
    // a usable pointer.
    if (FAILED(hr) || object == nullptr)
        return Status::Failure(static_cast<std::uint32_t>(FAILED(hr) ? hr : E_NOINTERFACE));
    return DispatchObject(object);
}

Result<DispatchObject> DispatchObject::FromMoniker(const wchar_t* moniker) {
    IDispatch* object = nullptr;
    const HRESULT hr =
        CoGetObject(moniker, nullptr, IID_IDispatch, reinterpret_cast<void**>(&object));
    if (FAILED(hr) || object == nullptr)
        return Status::Failure(static_cast<std::uint32_t>(FAILED(hr) ? hr : E_NOINTERFACE));
    return DispatchObject(object);
}

Result<DispatchObject> DispatchObject::FromVariant(Variant& value) {
    VARIANT& v = value.Get();
    IUnknown* unknown = nullptr;
    if (v.vt == VT_DISPATCH)
        unknown = v.pdispVal;
    else if (v.vt == VT_UNKNOWN)
        unknown = v.punkVal;
    if (unknown == nullptr)
        return Status::Failure(static_cast<std::uint32_t>(E_NOINTERFACE));
    IDispatch* object = nullptr;
    // QueryInterface adds a reference of its own, so the returned object stays valid after the
    // caller's Variant is cleared.
    const HRESULT hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object));
    if (FAILED(hr) || object == nullptr)
        return Status::Failure(static_cast<std::uint32_t>(FAILED(hr) ? hr : E_NOINTERFACE));
    return DispatchObject(object);
}

Result<Variant> DispatchObject::Invoke(const wchar_t* name, WORD flags,
                                       std::vector<Variant>& arguments) {
    if (object_ == nullptr)
        return Status::Failure(static_cast<std::uint32_t>(E_POINTER));
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    HRESULT hr = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr))
        return Status::Failure(static_cast<std::uint32_t>(hr));
    // IDispatch takes the arguments last first.
    std::vector<VARIANT> reversed;
    // These are plain bit copies: ownership stays with arguments, which must outlive the call, and
    // the copies must not be cleared. For arguments {a, b, c}, rgvarg[0] is c.
    reversed.reserve(arguments.size());
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it)
        reversed.push_back(it->Get());
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{};
    parameters.cArgs = static_cast<UINT>(reversed.size());
    parameters.rgvarg = reversed.empty() ? nullptr : reversed.data();
    // IDispatch requires the new value of a property put to be a named argument with the id
    // DISPID_PROPERTYPUT.
    if (flags == DISPATCH_PROPERTYPUT) {
        parameters.cNamedArgs = 1;
        parameters.rgdispidNamedArgs = &putId;
    }
    Variant result;
    EXCEPINFO exception{};
    UINT badArgument = 0;
    hr = object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters,
                         flags == DISPATCH_PROPERTYPUT ? nullptr : &result.Get(), &exception,
                         &badArgument);
    if (hr == DISP_E_EXCEPTION) {
        // A server may postpone filling in the exception, so this has to run before scode or the
        // strings are read.
        if (exception.pfnDeferredFillIn != nullptr)
            exception.pfnDeferredFillIn(&exception);
        // The object's own error replaces the generic one; if scode holds no failure, hr stays
        // DISP_E_EXCEPTION.
        if (FAILED(exception.scode))
            hr = exception.scode;
        // The caller owns these three strings; SysFreeString accepts null for those left unset.
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
    }
    if (FAILED(hr))
        return Status::Failure(static_cast<std::uint32_t>(hr));
    return result;
}

Result<Variant> DispatchObject::Call(const wchar_t* name, std::vector<Variant> arguments) {
    return Invoke(name, DISPATCH_METHOD, arguments);
}

Result<Variant> DispatchObject::GetProperty(const wchar_t* name, std::vector<Variant> arguments) {
    // Both flags are passed, as script engines do, because a read with arguments looks the same as
    // a method call and some servers accept just one of the two.
    return Invoke(name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, arguments);
}

Status DispatchObject::PutProperty(const wchar_t* name, Variant value) {
    std::vector<Variant> arguments;
    arguments.push_back(std::move(value));
    return Invoke(name, DISPATCH_PROPERTYPUT, arguments).status();
}

Result<DispatchObject> DispatchObject::CallObject(const wchar_t* name,
                                                  std::vector<Variant> arguments) {
    auto value = Call(name, std::move(arguments));
    if (!value.ok())
        return value.status();
    return FromVariant(value.value());
}

Result<DispatchObject> DispatchObject::Object(const wchar_t* name,
                                              std::vector<Variant> arguments) {
    auto value = GetProperty(name, std::move(arguments));
    if (!value.ok())
        return value.status();
    return FromVariant(value.value());
}

} // namespace ombrix::win32
