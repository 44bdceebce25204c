/*
 * Corrects how a printer misplaces a form: a Calibration holds an offset in mm and percent scales,
 * and a point p prints at offset + scale × p. calibrationFromReadings derives a new calibration
 * from two crosses measured on a sheet printed under the current one, and parseCalibration reads
 * one from text. PrinterCalibrations keeps calibrations by printer name and loads or stores them
 * as a tagged, versioned JSON file in the data folder. Results of reading, parsing and loading,
 * and each calibration being stored, pass check against non-finite values, scales outside 80–125 %
 * and offsets beyond 50 mm.
 */
#include "print/calibration.h"

#include "core/util/number_format.h"
#include "core/util/text.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

namespace velquor::print {
namespace {

// load refuses any other tag and any version above formatVersion; a missing version reads as 0 and
// is accepted.
const QLatin1String formatTag("velquor-printer-calibration");
constexpr int formatVersion = 1;
// No printer that feeds a form at all is this far off; a figure beyond these is a misreading.
constexpr double minScale = 80, maxScale = 125, maxOffsetMm = 50;

QString number(double value, int decimals)
{
    // Adding 0.0 turns a rounded -0.0 into 0, so no "-0" is shown.
    return number::format(text::roundHalfEven(value, decimals) + 0.0);
}

Status check(const Calibration &c)
{
    // Finiteness comes first because NaN fails both range comparisons below and would otherwise
    // pass.
    for (double v : {c.offset.x(), c.offset.y(), c.scaleX, c.scaleY})
        if (!std::isfinite(v))
            return Status::failure(QStringLiteral("校准值无效。"));
    for (double s : {c.scaleX, c.scaleY})
        if (s < minScale || s > maxScale)
            return Status::failure(QStringLiteral("缩放比例 %1% 不合理，应在 %2%～%3% 之间。")
                                       .arg(number(s, 2), number(minScale, 0), number(maxScale, 0)));
    for (double d : {c.offset.x(), c.offset.y()})
        if (std::abs(d) > maxOffsetMm)
            return Status::failure(QStringLiteral("偏移 %1 mm 不合理，不应超过 %2 mm。")
                                       .arg(number(d, 2), number(maxOffsetMm, 0)));
    return Status::success();
}

struct Axis
{
    double offset;
    double scale; ///< a fraction
};

/// One direction of the correction: the marks at p1 and p2, printed as d + s·p, landed at m1 and
/// m2. The printer moved them by a + k·q, so the new pair (d', s') with k·s' = 1 and
/// a + k·d' = 0 lands every mark on its place.
Axis correct(double d, double s, double p1, double m1, double p2, double m2)
{
    // Example with d 0 and s 1: marks at 15 and 195 measured at 16 and 195.1 give s' = 180 / 179.1
    // ≈ 1.00503 and d' = 15 − 16 × 1.00503 ≈ −1.08. The printer maps x to about 1.075 + 0.995x, so
    // 15 prints at 13.995 and lands at 15.0.
    const double s2 = s * (p2 - p1) / (m2 - m1);
    return {d + s * p1 - m1 * s2, s2};
}

QJsonObject toJson(const QString &printer, const Calibration &c)
{
    return {{QLatin1String("printer"), printer},
            {QLatin1String("dx"), c.offset.x()},
            {QLatin1String("dy"), c.offset.y()},
            {QLatin1String("sx"), c.scaleX},
            {QLatin1String("sy"), c.scaleY}};
}

} // namespace

bool Calibration::isIdentity() const
{
    return *this == Calibration{};
}

QPointF Calibration::map(const QPointF &p) const
{
    // The scales are percent, hence the division by 100; transform() applies the same mapping.
    return {offset.x() + p.x() * scaleX / 100, offset.y() + p.y() * scaleY / 100};
}

QTransform Calibration::transform() const
{
    return QTransform(scaleX / 100, 0, 0, scaleY / 100, offset.x(), offset.y());
}

QString Calibration::describe() const
{
    return QStringLiteral("右移 %1 mm，下移 %2 mm，横向 %3%，纵向 %4%")
        .arg(number(offset.x(), 2), number(offset.y(), 2), number(scaleX, 2), number(scaleY, 2));
}

Result<Calibration> calibrationFromReadings(const Calibration &current, const CalibrationReading &first,
                                            const CalibrationReading &second, const QSizeF &paper)
{
    // Each measured point must lie on the sheet, from 0 up to the paper's width and height.
    for (const CalibrationReading &r : {first, second}) {
        const QPointF m = r.measured;
        if (!std::isfinite(m.x()) || !std::isfinite(m.y()) || m.x() < 0 || m.y() < 0 ||
            m.x() > paper.width() || m.y() > paper.height())
            return Result<Calibration>::failure(
                QStringLiteral("测量值超出纸张（宽 %1 mm，高 %2 mm），请检查测量值。")
                    .arg(number(paper.width(), 1), number(paper.height(), 1)));
    }
    const QPointF nominal = second.nominal - first.nominal, measured = second.measured - first.measured;
    // A zero gap on either axis would leave that axis without a scale.
    if (nominal.x() == 0 || nominal.y() == 0)
        return Result<Calibration>::failure(QStringLiteral("两个十字须在横、竖两个方向上都分开。"));
    // A product of zero or less means a zero measured gap, which would divide by zero in correct,
    // or swapped marks, which would give a negative scale.
    if (measured.x() * nominal.x() <= 0 || measured.y() * nominal.y() <= 0)
        return Result<Calibration>::failure(
            QStringLiteral("两个十字的测量值前后颠倒或重合，请检查是否量错了十字。"));
    const Axis x = correct(current.offset.x(), current.scaleX / 100, first.nominal.x(), first.measured.x(),
                           second.nominal.x(), second.measured.x());
    const Axis y = correct(current.offset.y(), current.scaleY / 100, first.nominal.y(), first.measured.y(),
                           second.nominal.y(), second.measured.y());
    Calibration c;
    // Rounded to two decimals before check, so the value checked is the value returned.
    c.offset = QPointF(text::roundHalfEven(x.offset, 2) + 0.0, text::roundHalfEven(y.offset, 2) + 0.0);
    c.scaleX = text::roundHalfEven(x.scale * 100, 2);
    c.scaleY = text::roundHalfEven(y.scale * 100, 2);
    if (Status st = check(c); !st)
        return Result<Calibration>::failure(
            QStringLiteral("算得的校准值不合理：%1请检查测量值。").arg(st.error()));
    return c;
}

Result<Calibration> parseCalibration(const QString &text)
{
    // "2,-1,100.5,99" gives offset (2, −1) and scales 100.5 % and 99 %. A count other than four,
    // or any part that does not parse, is refused with the expected form.
    const QStringList parts = text.split(u',');
    const auto refused = [&] {
        return Result<Calibration>::failure(
            QStringLiteral("校准值“%1”无效，应为“右移,下移,横向比例,纵向比例”，如“1.5,-0.8,100,99.2”。")
                .arg(text));
    };
    if (parts.size() != 4)
        return refused();
    double v[4];
    for (int i = 0; i < 4; ++i) {
        const auto n = text::parseNumber(parts[i]);
        if (!n)
            return refused();
        v[i] = *n;
    }
    const Calibration c{QPointF(v[0], v[1]), v[2], v[3]};
    if (Status st = check(c); !st)
        return st;
    return c;
}

void PrinterCalibrations::set(const QString &printerName, const Calibration &calibration)
{
    // Replaces any calibration already held for that printer.
    m_byPrinter.insert(printerName, calibration);
}

QString PrinterCalibrations::path(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("打印机校准.json"));
}

Result<PrinterCalibrations> PrinterCalibrations::load(const QString &dataDir)
{
    const QString file = path(dataDir);
    QFile in(file);
    // A missing file is an empty set, not an error.
    if (!in.exists())
        return PrinterCalibrations();
    const auto broken = [&](const QString &why) {
        return Result<PrinterCalibrations>::failure(
            QStringLiteral("打印机校准文件“%1”有误：%2").arg(file, why));
    };
    if (!in.open(QIODevice::ReadOnly))
        return broken(in.errorString());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        return broken(error.errorString());
    // A document that is not an object gives an empty root, which then fails the format tag test.
    const QJsonObject root = doc.object();
    if (root.value(QLatin1String("format")).toString() != formatTag)
        return broken(QStringLiteral("不是本程序的打印机校准文件。"));
    if (root.value(QLatin1String("version")).toInt() > formatVersion)
        return broken(QStringLiteral("文件版本较新，本程序不能读取。"));
    PrinterCalibrations out;
    for (const QJsonValue &value : root.value(QLatin1String("printers")).toArray()) {
        const QJsonObject o = value.toObject();
        const QString printer = o.value(QLatin1String("printer")).toString();
        // NaN defaults make a missing or non-numeric field fail check instead of reading as 0.
        const Calibration c{
            QPointF(o.value(QLatin1String("dx")).toDouble(NAN), o.value(QLatin1String("dy")).toDouble(NAN)),
            o.value(QLatin1String("sx")).toDouble(NAN), o.value(QLatin1String("sy")).toDouble(NAN)};
        if (printer.isEmpty())
            return broken(QStringLiteral("有一项没有打印机名称。"));
        if (Status st = check(c); !st)
            return broken(QStringLiteral("打印机“%1”：%2").arg(printer, st.error()));
        out.set(printer, c);
    }
    return out;
}

Status PrinterCalibrations::store(const QString &dataDir, const QString &printerName,
                                  const Calibration &calibration)
{
    if (printerName.isEmpty())
        return Status::failure(QStringLiteral("没有选择打印机。"));
    if (Status st = check(calibration); !st)
        return st;
    // Rereading the file keeps entries saved for other printers meanwhile; a broken file stops the
    // store rather than being overwritten.
    auto all = load(dataDir);
    if (!all)
        return all.status();
    all->set(printerName, calibration);
    QJsonArray printers;
    for (auto it = all->m_byPrinter.cbegin(); it != all->m_byPrinter.cend(); ++it)
        printers.append(toJson(it.key(), it.value()));
    const QJsonObject root{{QLatin1String("format"), formatTag},
                           {QLatin1String("version"), formatVersion},
                           {QLatin1String("printers"), printers}};
    const QString file = path(dataDir);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0 || !out.commit())
        return Status::failure(QStringLiteral("不能保存打印机校准文件“%1”：%2").arg(file, out.errorString()));
    return Status::success();
}

} // namespace velquor::print
