// The one way the core reports an operation that can fail: an Expected holds
// either the operation's value or the reason it has none, never both, so a
// caller cannot read a value that was not produced. Expected<void, E> is the
// form of an operation that produces nothing but can fail. The variant of
// value and reason is a member: a caller reads an Expected through
// has_value(), value() and error() alone, never as a variant.
#pragma once

#include <optional>
#include <utility>
#include <variant>

namespace cmmn {

template <class T, class E>
class Expected {
public:
    Expected(T value) : held_(std::in_place_index<0>, std::move(value)) {}
    // The reason; T and E are distinct types, so a return statement says
    // which side it fills.
    Expected(E error) : held_(std::in_place_index<1>, std::move(error)) {}

    bool has_value() const { return held_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // Only with has_value().
    T& value() { return std::get<0>(held_); }
    const T& value() const { return std::get<0>(held_); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }

    // Only without has_value().
    const E& error() const { return std::get<1>(held_); }

private:
    std::variant<T, E> held_;
};

template <class E>
class Expected<void, E> {
public:
    Expected() = default;
    Expected(E error) : error_(std::move(error)) {}

    bool has_value() const { return !error_.has_value(); }
    explicit operator bool() const { return has_value(); }

    // Only without has_value().
    const E& error() const { return *error_; }

private:
    std::optional<E> error_;
};

}  // namespace cmmn
