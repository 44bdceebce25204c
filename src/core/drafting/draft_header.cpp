/*
 * Holds one cust row plus the air waybill number, which awb_number keeps in its own table. Edits
 * collect in m_pending and override m_row when read, until post() writes the cust columns in one
 * UPDATE and the number through awb_number::setForDraft, both in one transaction. load() posts
 * first, so switching rows never drops an edit.
 */
#include "core/drafting/draft_header.h"

#include "core/data/dialect.h"
#include "core/data/schema.h"
#include "core/data/sql.h"
#include "core/data/transaction.h"
#include "core/drafting/field_text.h"
#include "core/waybills/awb_number.h"

namespace velquor {

DraftHeader::DraftHeader(QSqlDatabase db, QObject *parent) : QObject(parent), m_db(std::move(db)) {}

Status DraftHeader::load(qint64 psid)
{
    // If saving the pending edit fails, the error is returned and the current row and edit stay as
    // they were.
    if (Status st = post(); !st)
        return st;
    QVariantMap row;
    if (psid != 0) {
        auto rows = sql::rows(m_db, QStringLiteral("SELECT * FROM cust WHERE psid = ?"), {psid});
        if (!rows)
            return rows.status();
        if (!rows->isEmpty())
            row = rows->first();
    }
    // The number is read only for a found row. psid 0 or a missing row leaves m_row empty, so
    // isLoaded() is false and m_psid becomes 0.
    if (!row.isEmpty()) {
        auto awb = awb_number::ofDraft(m_db, psid);
        if (!awb)
            return awb.status();
        row.insert(awb_number::column, *awb);
    }
    m_psid = row.isEmpty() ? 0 : psid;
    m_row = row;
    emit loaded();
    return Status::success();
}

QString DraftHeader::shipperName() const
{
    return m_row.value(QStringLiteral("客户名称")).toString();
}

QVariant DraftHeader::value(const QString &column) const
{
    // The number column is not a cust column, so it skips the schema check; a pending value wins
    // over the stored one.
    if (column != awb_number::column)
        schema::requireColumn(QStringLiteral("cust"), column);
    return m_pending.contains(column) ? m_pending.value(column) : m_row.value(column);
}

QVariantMap DraftHeader::values() const
{
    // Pending values replace stored ones under the same key.
    QVariantMap row = m_row;
    row.insert(m_pending);
    return row;
}

QString DraftHeader::text(const QString &column) const
{
    if (column == awb_number::column)
        return value(column).toString();
    return field_text::toText(column, value(column));
}

Status DraftHeader::setText(const QString &column, const QString &text)
{
    if (column == awb_number::column) {
        auto awb = awb_number::normalise(text);
        if (!awb)
            return awb.status();
        setValue(column, *awb);
        return Status::success();
    }
    auto v = field_text::fromText(column, text);
    if (!v)
        return v.status();
    setValue(column, *v);
    return Status::success();
}

void DraftHeader::setValue(const QString &column, const QVariant &value)
{
    // Built once; an unknown column name stops the program. With no row loaded, the value is
    // silently dropped.
    static const QStringList columns = schema::columnNames(schema::headerColumns()) << awb_number::column;
    if (!columns.contains(column))
        qFatal("No draft header column named %s", qUtf8Printable(column));
    if (!isLoaded())
        return;
    m_pending.insert(column, value);
}

Status DraftHeader::post()
{
    // Nothing is written without an edit or without a loaded row.
    if (m_pending.isEmpty() || m_psid == 0)
        return Status::success();
    QStringList assignments;
    QVariantList args;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        // The number is not a cust column, so it is left out of the UPDATE and saved separately
        // below.
        if (it.key() == awb_number::column)
            continue;
        assignments.append(dialect::quoteIdentifier(it.key()) + QStringLiteral(" = ?"));
        args.append(it.value());
    }
    // psid is bound last to match the trailing WHERE placeholder.
    args.append(m_psid);
    WriteTransaction tx(m_db);
    Status st = tx.begin();
    // The UPDATE is skipped when only the number changed.
    if (st && !assignments.isEmpty())
        st = sql::exec(m_db, QStringLiteral("UPDATE cust SET %1 WHERE psid = ?").arg(assignments.join(u", ")),
                       args);
    if (st && m_pending.contains(awb_number::column))
        st = awb_number::setForDraft(m_db, m_psid, m_pending.value(awb_number::column).toString());
    if (st)
        st = tx.commit();
    if (!st)
        return st;
    // The edit merges into m_row only after the commit, so any failure above leaves it pending.
    m_row.insert(m_pending);
    m_pending.clear();
    return Status::success();
}

} // namespace velquor
