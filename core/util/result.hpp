/*
 * Result<T> holds either a T at variant index 0 or an Error at index 1. Callers test ok() or the
 * bool conversion before value() or error(), since std::get throws std::bad_variant_access on the
 * wrong alternative. Result<void>, named Status, keeps a flag and an Error instead.
 */
#pragma once
// The one result type of the program: a value, or one plain sentence saying what went wrong.
#include <cerrno>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

namespace ac_core {

struct Error {
    std::string message;
    // The operating system's error number when the failure came from a system call, else 0.
    int sys_errno = 0;

    static Error from_errno(int e) { return Error{std::generic_category().message(e), e}; }
};

inline Error fail(std::string message) { return Error{std::move(message), 0}; }
// The default argument reads errno at the call site, so call this before anything else that may
// change errno.
inline Error fail_errno(int e = errno) { return Error::from_errno(e); }

template <class T>
class [[nodiscard]] Result {
public:
    // These constructors are implicit, so a function can return either a plain T or fail(...)
    // directly.
    Result(const T& v) : data_(std::in_place_index<0>, v) {}
    Result(T&& v) : data_(std::in_place_index<0>, std::move(v)) {}
    Result(Error e) : data_(std::in_place_index<1>, std::move(e)) {}

    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(data_); }
    const T& value() const& { return std::get<0>(data_); }
    // On an rvalue Result the value is moved out rather than referenced.
    T&& value() && { return std::get<0>(std::move(data_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const { return std::get<1>(data_); }
    const std::string& message() const { return error().message; }

    // Returns a copy of the held value when ok, otherwise the fallback.
    T value_or(T fallback) const& { return ok() ? value() : std::move(fallback); }

private:
    std::variant<T, Error> data_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error e) : error_(std::move(e)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return error_; }
    const std::string& message() const { return error_.message; }

private:
    Error error_;
    // A default-constructed Status is a success.
    bool failed_ = false;
};

using Status = Result<void>;

}  // namespace ac_core
