#pragma once

#include <QString>

#include <utility>

namespace tessaro {

// What an operation gives back: its value, or why it failed. An empty error means success; the value
// of a failed operation is whatever the operation had when it stopped (its defaults, usually). Errors
// travel this one way: a function that can fail says so in its return type, never by an empty text or
// a flag with an error out-parameter. A result that nobody looks at is a warning (an error with
// -Werror, as the test command builds).
template <typename T = void> struct [[nodiscard]] Result
{
    T value{};
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// An operation that gives back nothing but its success, such as writing a file.
template <> struct [[nodiscard]] Result<void>
{
    QString error;
    bool ok() const { return error.isEmpty(); }
};

using WriteResult = Result<>;

// A failure of any result type, with its value at the type's default: `return failure(message);`.
// The message must say something: an empty error reads as success.
struct [[nodiscard]] Failure
{
    QString error;
    template <typename T> operator Result<T>() const &
    {
        Result<T> r;
        r.error = error;
        return r;
    }
    template <typename T> operator Result<T>() &&
    {
        Result<T> r;
        r.error = std::move(error);
        return r;
    }
};

inline Failure failure(QString error)
{
    return {std::move(error)};
}

} // namespace tessaro
