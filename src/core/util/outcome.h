#pragma once

#include "core/util/result.h"

#include <QString>

namespace velquor {

/// What a command on the data did (a register operation, an issue). A refusal carries the message
/// for the "信息" box; a failure the database's own text for the error box; Nothing means there
/// was nothing to act on (no waybill selected, nothing to copy) and nothing was changed.
struct Outcome
{
    enum class Kind
    {
        Done,
        Nothing,
        Refused,
        Failed
    };
    Kind kind = Kind::Done;
    QString message;

    static Outcome done() { return {}; }
    static Outcome nothing() { return {Kind::Nothing, {}}; }
    static Outcome refused(const QString &message) { return {Kind::Refused, message}; }
    static Outcome failed(const QString &message) { return {Kind::Failed, message}; }
    /// Done for a success, Failed with its message otherwise.
    static Outcome of(const Status &status) { return status ? done() : failed(status.error()); }

    bool isDone() const { return kind == Kind::Done; }
};

} // namespace velquor
