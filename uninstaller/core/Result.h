#pragma once

#include "core/Status.h"

#include <optional>
#include <utility>

namespace ombrix {

// Outcome of a Windows call that yields a value: the value, or the Win32 error code.
// A failure leaves no value behind, so a caller cannot read a half-filled output.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)), code_(0) {}
    Result(Status failure) : code_(failure.ok() ? 1u : failure.error()) {}
    static Result Failure(std::uint32_t code) { return Result(Status::Failure(code)); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    std::uint32_t error() const { return code_; }
    Status status() const { return ok() ? Status::Success() : Status::Failure(code_); }

    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    T valueOr(T fallback) const { return ok() ? *value_ : std::move(fallback); }

private:
    std::optional<T> value_;
    std::uint32_t code_;
};

} // namespace ombrix
