#pragma once

#include "core/data/schema.h"
#include "core/util/result.h"

#include <QVariant>

/// Converting between the texts of boxes and grid cells and the values stored in a column.
namespace velquor::field_text {

/// The type of a header or goods-line column; any other name stops the program (a misspelt name
/// in code, not something a user can type).
schema::ColumnType typeOf(const QString &column);

/// The stored value for a typed text: numbers parsed (empty: null), dates parsed and kept as ISO
/// text (empty: null), booleans from "1"/"true". A text that does not convert fails with the
/// message naming it.
Result<QVariant> fromText(const QString &column, const QString &text);

/// The text shown for a stored value: numbers in general format, dates in the short date format.
QString toText(const QString &column, const QVariant &value);

QString notADateMessage(const QString &text);

} // namespace velquor::field_text
