#pragma once

#include "core/util/result.h"

#include <QObject>
#include <QSqlDatabase>
#include <QVariantMap>

namespace velquor {

/// The selected shipper's cust row: the waybill draft header. Boxes put typed values into the
/// pending edit; post() saves them, as a box does when the focus leaves it. Beside the cust
/// columns it carries the carrier's air waybill number (awb_number::column), kept in its own table.
class DraftHeader : public QObject
{
    Q_OBJECT
public:
    explicit DraftHeader(QSqlDatabase db, QObject *parent = nullptr);

    /// Saves a pending edit, then loads the shipper `psid` (0: none).
    Status load(qint64 psid);
    /// Reads the current row again from the data file, keeping nothing pending.
    Status reload() { return load(m_psid); }
    bool isLoaded() const { return !m_row.isEmpty(); }
    qint64 psid() const { return m_psid; }
    QString shipperName() const;

    /// The value of `column`, a pending edit included.
    QVariant value(const QString &column) const;
    QString text(const QString &column) const;
    /// The whole row, pending edits included.
    QVariantMap values() const;

    bool isEditing() const { return !m_pending.isEmpty(); }
    /// Converts and keeps `text` as the pending value of `column`; fails for a text that is not a
    /// number or date where one is needed (the pending edit then keeps the text's column untouched).
    Status setText(const QString &column, const QString &text);
    void setValue(const QString &column, const QVariant &value);
    /// Saves the pending edit in one statement. On failure the edit stays pending.
    Status post();

signals:
    /// Another row was loaded (or the row was cleared).
    void loaded();

private:
    QSqlDatabase m_db;
    qint64 m_psid = 0;
    QVariantMap m_row;
    QVariantMap m_pending;
};

} // namespace velquor
