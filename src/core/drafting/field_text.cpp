/*
 * Converts between the text of a header or goods-line column and its stored value, choosing the
 * conversion by the column's schema type. typeOf looks the type up in a table built once from both
 * column lists. fromText parses typed text, storing dates as ISO text, and toText formats a stored
 * value back, showing dates in the short format.
 */
#include "core/drafting/field_text.h"

#include "core/util/number_format.h"
#include "core/util/text.h"

#include <QHash>

namespace velquor::field_text {

schema::ColumnType typeOf(const QString &column)
{
    // Built on the first call only; a name found in both lists keeps the goods-line type, since
    // the later insert replaces the earlier entry.
    static const QHash<QString, schema::ColumnType> types = [] {
        QHash<QString, schema::ColumnType> out;
        for (const auto *columns : {&schema::headerColumns(), &schema::goodsLineColumns()})
            for (const schema::Column &c : *columns)
                out.insert(c.name, c.type);
        return out;
    }();
    const auto it = types.constFind(column);
    if (it == types.constEnd())
        qFatal("No header or goods-line column named %s", qUtf8Printable(column));
    return *it;
}

QString notADateMessage(const QString &text)
{
    return QStringLiteral("“%1”不是有效的日期").arg(text);
}

Result<QVariant> fromText(const QString &column, const QString &input)
{
    using T = schema::ColumnType;
    switch (typeOf(column)) {
    case T::Real:
    case T::Integer: {
        // Blank or whitespace-only input stores null instead of failing.
        if (text::trimmed(input).isEmpty())
            return QVariant();
        const auto n = text::parseNumber(input);
        if (!n)
            return Result<QVariant>::failure(text::notANumberMessage(input));
        return QVariant(*n);
    }
    case T::Date: {
        if (text::trimmed(input).isEmpty())
            return QVariant();
        const auto d = text::parseDate(input);
        if (!d)
            return Result<QVariant>::failure(notADateMessage(input));
        return QVariant(d->toString(Qt::ISODate));
    }
    case T::Bool:
        // Only "1" or "true" in any letter case gives true; anything else, empty included, gives
        // false.
        return QVariant(input == QLatin1String("1") ||
                        input.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    default:
        return QVariant(input);
    }
}

QString toText(const QString &column, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    using T = schema::ColumnType;
    switch (typeOf(column)) {
    case T::Real:
    case T::Integer:
        return number::format(value);
    case T::Date: {
        const auto d = text::parseDate(value.toString());
        // A stored date text that does not parse is shown unchanged.
        return d ? text::formatShortDate(*d) : value.toString();
    }
    default:
        return value.toString();
    }
}

} // namespace velquor::field_text
