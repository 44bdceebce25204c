#pragma once

#include "core/data/engine.h"
#include "core/reports/report_columns.h"
#include "core/util/result.h"

#include <QString>
#include <QVariantList>

namespace velquor::reports {

/// The four filter boxes of the statistics window, as typed.
struct ReportInputs
{
    QString dateFrom; ///< fedit
    QString dateTo;   ///< tedit
    QString shipper;  ///< khedit: a LIKE pattern, used as typed
    QString goods;    ///< hpedit: a LIKE pattern, used as typed (statement only)
};

/// What one kind of report reads, in parts: the conditions on the waybills (shd) and on their
/// goods lines (shdsp) with their bound values, and for the grouped kinds the grouping. The
/// statement kind lists goods lines in `orderBy`; the grouped kinds return one row per group in
/// `orderBy`.
struct ReportStatement
{
    ReportKind kind = ReportKind::Statement;
    dialect::Engine engine = dialect::Engine::SQLite;
    QString waybillWhere; ///< conditions on shd, '?' placeholders
    QVariantList waybillValues;
    QString lineWhere; ///< conditions on shdsp; empty when there are none
    QVariantList lineValues;
    QString groupBy;
    QString orderBy;

    /// "FROM shd ... JOIN shdsp ... WHERE ..." with the values of values().
    QString from() const;
    QVariantList values() const;
    /// The statement listing the rows: the 50 grid columns for the statement kind; for the
    /// grouped kinds shipper, year, month and the sums of 散数, 单位数量, 数量, 金额, each row
    /// also carrying the four grand totals.
    QString rowsSql() const;
    /// Statement kind: one row of the number of goods lines and the sums of 散数, 单位数量, 数量
    /// and 金额, with the values of values().
    QString totalsSql() const;
};

/// The 50 grid columns of a statement row, qualified, in the order of reportColumns().
QString statementColumnsSql();

/// The message refusing a run of `kind` whose required boxes are not all filled; empty when the
/// run may go ahead.
QString missingInputMessage(ReportKind kind, const ReportInputs &inputs);

/// The statement for `kind`. Fails, naming the text, when a date box that the kind uses holds no
/// readable date.
Result<ReportStatement> reportStatement(ReportKind kind, const ReportInputs &inputs,
                                        dialect::Engine engine = dialect::Engine::SQLite);

} // namespace velquor::reports
