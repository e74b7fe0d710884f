#pragma once

#include <QString>

namespace tessaro {

// What an operation gives back: its value, or why it failed. An empty error means success; the value
// of a failed operation is whatever the operation had when it stopped (its defaults, usually).
template <typename T = void> struct Result
{
    T value{};
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// An operation that gives back nothing but its success, such as writing a file.
template <> struct Result<void>
{
    QString error;
    bool ok() const { return error.isEmpty(); }
};

using WriteResult = Result<>;

} // namespace tessaro
