#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

namespace velquor {

/// Outcome of an operation that yields no value: success, or a message fit to show the user.
class [[nodiscard]] Status
{
public:
    static Status success() { return Status(); }
    static Status failure(QString message) { return Status(std::move(message)); }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return m_error; }

private:
    Status() = default;
    explicit Status(QString message) : m_error(std::move(message)), m_failed(true) {}
    QString m_error;
    bool m_failed = false;
};

/// A value, or the message saying why there is none.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    /// Only a failure converts: a success carries no value to give.
    Result(Status failure) : m_error(failure.ok() ? missingValueMessage() : failure.error())
    {
        Q_ASSERT_X(!failure.ok(), "Result", "built from a successful Status");
    }
    static Result failure(QString message) { return Result(Status::failure(std::move(message))); }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return m_error; }
    T &value() { return *m_value; }
    const T &value() const { return *m_value; }
    T *operator->() { return &*m_value; }
    const T *operator->() const { return &*m_value; }
    T &operator*() { return *m_value; }
    const T &operator*() const { return *m_value; }
    Status status() const { return ok() ? Status::success() : Status::failure(m_error); }

private:
    static QString missingValueMessage() { return QStringLiteral("内部错误：操作成功却没有结果。"); }
    std::optional<T> m_value;
    QString m_error;
};

} // namespace velquor
