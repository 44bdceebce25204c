#pragma once

#include "core/model/paged_rows.h"
#include "core/model/table_model.h"
#include "core/reports/print_columns.h"
#include "core/reports/report_statement.h"
#include "core/util/result.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>

namespace velquor::reports {

/// The result of the statistics window: always the 50 grid columns of reportColumns(), of which
/// the last run's kind makes some visible. A statement's goods lines are read lazily in pages, so
/// that a register of a million lines shows its first screen at once; its row count and footer
/// sums come from one aggregate over the same statement. The grouped kinds are few rows and are
/// read whole, their footer sums carried by the same statement.
class ReportModel : public TableModel
{
    Q_OBJECT
public:
    explicit ReportModel(QObject *parent = nullptr);

    /// Runs `kind` over the data connection `db` with the filter boxes `inputs`, then shows the
    /// kind's columns; for a statement `printColumns` then decides the switched columns.
    /// A required box left empty refuses with its message and leaves the result as it was; a date
    /// box holding no date, or a database error, empties the result and says why.
    Status RunReport(const QSqlDatabase &db, ReportKind kind, const ReportInputs &inputs,
                     const PrintColumns &printColumns);
    /// Empties the result (the state before the first run).
    void clear();

    bool isOpen() const { return m_open; }
    /// The kind of the last successful run.
    ReportKind kind() const { return m_statement.kind; }

    bool isColumnVisible(int column) const { return m_visible.value(column, false); }
    const QList<bool> &columnVisibility() const { return m_visible; }
    void setColumnVisibility(const QList<bool> &visible);

    /// The footer of a column marked as summed: the sum over every row of the result; null for
    /// the other columns and before a run.
    QVariant footerSum(int column) const;
    /// The footer as shown and printed: the sum rounded to cents, ties to the even cent; empty
    /// under the columns without a sum.
    QString footerText(int column) const;
    /// The stored value of a cell (null when out of range).
    QVariant value(int row, int column) const;

    /// One bar of the monthly chart: the month's label and its 金额.
    struct Bar
    {
        QString label;
        double value = 0;
    };
    /// The bars of a monthly kind, taken from the rows already read; empty for the other kinds.
    QList<Bar> chartBars() const;

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void columnVisibilityChanged();
    /// Reading a later page failed; its rows show empty.
    void readFailed(const QString &message);

private:
    int rows() const override { return m_rows.rowCount(); }
    QVariant cell(int row, int column) const override { return m_rows.value(row, column); }
    QVariant editValue(int row, int column) const override { return cell(row, column); }

    struct Content
    {
        int rows = 0;
        QList<double> sums; ///< 散数, 单位数量, 数量, 金额
        QList<PagedRows::Page> pages;
        bool whole = false; ///< the pages hold every row
    };
    Result<Content> readStatement(const QSqlDatabase &db, const ReportStatement &st) const;
    Result<Content> readGroups(const QSqlDatabase &db, const ReportStatement &st) const;

    QString m_connection;
    ReportStatement m_statement;
    bool m_open = false;
    PagedRows m_rows;
    QList<double> m_sums;
    QList<bool> m_visible;
};

} // namespace velquor::reports
