/*
 * Loads, shows and saves the editable fields of one waybill row in shd. loadWaybill reads the row
 * together with its air waybill number, and boxText turns stored values into box text by their
 * schema column type. saveWaybill runs typed texts back through storedValue inside one
 * transaction. It writes charge fields in any status, but header fields only while the status
 * equals unprinted. It records the air waybill number separately and then recomputes the totals.
 */
#include "core/register/waybill_edit.h"

#include "core/data/schema.h"
#include "core/data/sql.h"
#include "core/data/transaction.h"
#include "core/drafting/field_text.h"
#include "core/register/waybill_status.h"
#include "core/register/waybill_totals.h"
#include "core/util/number_format.h"
#include "core/util/text.h"
#include "core/waybills/awb_number.h"

namespace velquor::waybill_register {
namespace {

QStringList fromUtf8(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out.append(QString::fromUtf8(n));
    return out;
}

// Walks the shd schema columns; a name not among them falls back to Text, so its typed text is
// stored as it stands.
schema::ColumnType typeOf(const QString &column)
{
    for (const schema::Column &c : schema::findTable(QStringLiteral("shd"))->columns)
        if (c.name == column)
            return c.type;
    return schema::ColumnType::Text;
}

/// The value to store for a typed box text, or the message why it is not acceptable.
Result<QVariant> storedValue(const QString &column, const QVariant &typed)
{
    const QString text = typed.toString();
    switch (typeOf(column)) {
    // Any truthy typed value is stored as 1, anything else as 0.
    case schema::ColumnType::Bool:
        return QVariant(typed.toBool() ? 1 : 0);
    case schema::ColumnType::Real: {
        // A blank numeric box stores 0 rather than null, while a blank date box below stores null.
        if (text::trimmed(text).isEmpty())
            return QVariant(0.0);
        const auto number = text::parseNumber(text);
        if (!number)
            return Result<QVariant>::failure(text::notANumberMessage(text));
        return QVariant(*number);
    }
    case schema::ColumnType::Date: {
        if (text::trimmed(text).isEmpty())
            return QVariant();
        const auto date = text::parseDate(text);
        if (!date)
            return Result<QVariant>::failure(field_text::notADateMessage(text));
        // Dates are stored as ISO text, whatever short format was typed.
        return QVariant(date->toString(Qt::ISODate));
    }
    default:
        return QVariant(text);
    }
}

/// A new value compared with the stored one as a user sees them: null and empty alike.
bool sameValue(const QString &column, const QVariant &value, const QVariant &stored)
{
    // Dates are compared after parsing, so a stored ISO text and the same day typed in the short
    // format count as unchanged.
    if (typeOf(column) == schema::ColumnType::Date)
        return text::parseDate(value.toString()) == text::parseDate(stored.toString());
    // Comparing texts makes a null stored value equal to an empty box.
    return value.toString() == stored.toString();
}

} // namespace

const QStringList &editableHeaderColumns()
{
    // Header fields; saveWaybill lets them change only while the waybill is unprinted, and
    // otherwise only accepts them unchanged.
    static const QStringList columns = fromUtf8({"始发站",       "目的站",
                                                 "客户名称",     "送货地址",
                                                 "托运人邮编",   "联系电话",
                                                 "收货人",       "收货地址",
                                                 "收货邮编",     "收货电话",
                                                 "结算注意事项", "运价协议号",
                                                 "填开代理人",   "到达站1",
                                                 "第一承运人",   "到达站2",
                                                 "承运人2",      "到达站3",
                                                 "承运人3",      "航班1",
                                                 "日期1",        "航班2",
                                                 "日期2",        "运输声明价值",
                                                 "运输保险价值", "储运注意事项及其它",
                                                 "日期"});
    return columns;
}

const QStringList &editableChargeColumns()
{
    // Charge fields, written whatever the waybill's status.
    static const QStringList columns =
        fromUtf8({"预付", "到付", "其它费用", "燃油附加费", "地面运费", "其它1费用", "其它2费用名称",
                  "其它2费用", "收款方式", "填开日期", "填开地点"});
    return columns;
}

Result<QVariantMap> loadWaybill(const QSqlDatabase &db, const QString &number)
{
    auto rows = sql::rows(db, QStringLiteral("SELECT * FROM shd WHERE 送货单号 = ?"), {number});
    if (!rows)
        return rows.status();
    // An empty map stands for "no such waybill"; saveWaybill then does nothing.
    if (rows->isEmpty())
        return QVariantMap();
    auto awb = awb_number::ofWaybill(db, number);
    if (!awb)
        return awb.status();
    // The air waybill number is added under its own key, which saveWaybill recognises before the
    // shd column checks.
    rows->first().insert(awb_number::column, *awb);
    return rows->first();
}

QString boxText(const QString &column, const QVariant &stored)
{
    if (stored.isNull())
        return {};
    switch (typeOf(column)) {
    case schema::ColumnType::Date: {
        const auto date = text::parseDate(stored.toString());
        // A stored date that does not parse is shown as stored rather than blanked.
        return date ? text::formatShortDate(*date) : stored.toString();
    }
    case schema::ColumnType::Real:
        // Numbers are shown through number::format rather than QVariant's own text.
        return number::format(stored);
    default:
        return stored.toString();
    }
}

Outcome saveWaybill(const QSqlDatabase &db, const QString &number, const QVariantMap &typed)
{
    if (number.isEmpty())
        return Outcome::nothing();
    // The transaction starts before the row is read, so the status check and the update work on
    // the same state.
    WriteTransaction tx(db);
    if (Status st = tx.begin(); !st)
        return Outcome::failed(st.error());
    auto current = loadWaybill(db, number);
    if (!current)
        return Outcome::failed(current.error());
    if (current->isEmpty())
        return Outcome::nothing();
    // Fixes, for the whole loop, whether header fields may change.
    const bool headerOpen = current->value(QStringLiteral("状态")).toString() == unprinted;

    QStringList assignments;
    QVariantList values;
    for (auto it = typed.begin(); it != typed.end(); ++it) {
        if (it.key() == awb_number::column) {
            // A reference to the carrier's own waybill, which the pre-printed form never shows: it
            // may be recorded in every status, once the carrier has given it.
            auto awb = awb_number::normalise(it.value().toString());
            if (!awb)
                return Outcome::failed(awb.error());
            if (Status st = awb_number::setForWaybill(db, number, *awb); !st)
                return Outcome::failed(st.error());
            continue;
        }
        // Any other key, such as the status or a total, is ignored rather than refused.
        const bool header = editableHeaderColumns().contains(it.key());
        if (!header && !editableChargeColumns().contains(it.key()))
            continue;
        auto value = storedValue(it.key(), it.value());
        if (!value)
            return Outcome::failed(value.error());
        // A locked header field passes only if its value is unchanged; any change returns the
        // refusal before the commit is reached.
        if (header && !headerOpen) {
            if (!sameValue(it.key(), *value, current->value(it.key())))
                return Outcome::refused(headerLockedMessage);
            continue;
        }
        assignments.append(it.key() + QStringLiteral(" = ?"));
        values.append(*value);
    }
    if (!assignments.isEmpty()) {
        // The number goes last to fill the WHERE placeholder after the SET values.
        values.append(number);
        const Status st =
            sql::exec(db,
                      QStringLiteral("UPDATE shd SET ") + assignments.join(QStringLiteral(", ")) +
                          QStringLiteral(" WHERE 送货单号 = ?"),
                      values);
        if (!st)
            return Outcome::failed(st.error());
    }
    // Totals are recomputed even when no field changed.
    if (Status st = recomputeTotals(db, number); !st)
        return Outcome::failed(st.error());
    return Outcome::of(tx.commit());
}

} // namespace velquor::waybill_register
