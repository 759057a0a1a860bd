#pragma once
#include <QString>
#include <optional>
#include <utility>

namespace tembrook {

// What failed, in words a user can act on (the file and the system's reason).
struct TFailure {
    QString Message;
};

inline TFailure Failure(QString message)
{
    return TFailure{std::move(message)};
}

// The result of an operation that can fail: a value, or the message saying why
// there is none. Callers must look at it.
template <typename T = void>
class [[nodiscard]] TResult {
public:
    TResult(T value) : value(std::move(value)) {}
    TResult(TFailure failure) : error(std::move(failure.Message)) {}

    bool Ok() const { return value.has_value(); }
    explicit operator bool() const { return Ok(); }
    const T& Value() const& { return *value; }
    T& Value() & { return *value; }
    T&& Value() && { return std::move(*value); }
    const T* operator->() const { return &*value; }
    const T& operator*() const { return *value; }
    // Empty when the operation succeeded.
    const QString& Error() const { return error; }

private:
    std::optional<T> value;
    QString error;
};

// Success carries no value.
template <>
class [[nodiscard]] TResult<void> {
public:
    TResult() = default;
    TResult(TFailure failure) : failed(true), error(std::move(failure.Message)) {}

    bool Ok() const { return !failed; }
    explicit operator bool() const { return Ok(); }
    const QString& Error() const { return error; }

private:
    bool failed = false;
    QString error;
};

} // namespace tembrook
