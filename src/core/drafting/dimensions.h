#pragma once

#include "core/util/result.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

/// The sizes of a goods line's pieces and the chargeable weight they give: the line's gross
/// weight or its volume weight, whichever is greater.
namespace velquor::dimensions {

/// Pieces of one size, in centimetres.
struct Size
{
    double pieces = 0;
    double length = 0;
    double width = 0;
    double height = 0;

    bool operator==(const Size &) const = default;
};
using Sizes = QList<Size>;

/// The key under which a goods line handed to the print carries describe() of its sizes.
inline const QString describedKey = QStringLiteral("尺寸");

/// Carriers without a divisor of their own divide cm³ by this for kilograms.
constexpr double defaultDivisor = 6000;

double cubicCentimetres(const Sizes &sizes);
double cubicMetres(const Sizes &sizes);
/// Total cm³ divided by `divisor`, in kg.
double volumeWeight(const Sizes &sizes, double divisor);
/// The greater of `gross` and the volume weight, rounded up to the next half kilogram.
double chargeableWeight(double gross, const Sizes &sizes, double divisor);
/// How the sizes print in the goods description: "60×40×30cm×2；…；0.144m³"; empty for none.
QString describe(const Sizes &sizes);
/// Refuses a size with a number that is not above 0, naming its row.
Status check(const Sizes &sizes);

// Kept beside the lines (cust_sp_size by the draft line's id, shdsp_size by number and id). Each
// writer is one transaction, nested in the caller's when there is one.

Result<Sizes> ofDraftLine(const QSqlDatabase &db, qint64 id);
Status setForDraftLine(const QSqlDatabase &db, qint64 id, const Sizes &sizes);
/// Drops the sizes of every draft line of `shipperName`, before those lines are deleted.
Status forgetDraftLinesOf(const QSqlDatabase &db, const QString &shipperName);
/// Copies the sizes of the lines of `shipperName` that issuing copies (数量 > 0) to `number`.
Status copyToWaybill(const QSqlDatabase &db, const QString &number, const QString &shipperName);

Result<Sizes> ofWaybillLine(const QSqlDatabase &db, const QString &number, qint64 id);
Status setForWaybillLine(const QSqlDatabase &db, const QString &number, qint64 id, const Sizes &sizes);
/// Drops the sizes of the line `id` of `number`, or of all its lines when `id` is negative.
Status forgetWaybillLines(const QSqlDatabase &db, const QString &number, qint64 id = -1);
/// The description of each line of `number` that has sizes, by line id.
Result<QHash<qint64, QString>> describeWaybill(const QSqlDatabase &db, const QString &number);
/// The same for draft lines, by their ids.
Result<QHash<qint64, QString>> describeDraftLines(const QSqlDatabase &db, const QList<qint64> &ids);

/// The divisor of `carrier` (a 第一承运人), or the default.
Result<double> divisorFor(const QSqlDatabase &db, const QString &carrier);
/// Keeps `divisor` for `carrier`; the default divisor removes the carrier's own.
Status setDivisor(const QSqlDatabase &db, const QString &carrier, double divisor);

} // namespace velquor::dimensions
