#pragma once

#include "core/util/result.h"

#include <QMap>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>

namespace velquor::print {

/// How one printer misplaces a sheet, corrected: a position p (mm from the paper's corner) is
/// printed at offset + scale × p. The template's own offset belongs to the form and is part of p.
struct Calibration
{
    QPointF offset;      ///< millimetres, right and down
    double scaleX = 100; ///< percent
    double scaleY = 100; ///< percent

    bool isIdentity() const;
    QPointF map(const QPointF &p) const;
    /// The same correction for a painter that works in millimetres.
    QTransform transform() const;
    /// "右移 1.5 mm，下移 -0.8 mm，横向 100%，纵向 99.2%"
    QString describe() const;

    bool operator==(const Calibration &) const = default;
};

/// Where one cross of the calibration sheet belongs and where the user measured it on paper.
struct CalibrationReading
{
    QPointF nominal;
    QPointF measured;
};

/// The calibration that puts marks where they belong, from two marks printed under `current`
/// that lie apart in both directions. Readings off the paper, marks that swapped sides, or a
/// result no printer needs (scale outside 80–125 %, offset over 50 mm) are refused.
Result<Calibration> calibrationFromReadings(const Calibration &current, const CalibrationReading &first,
                                            const CalibrationReading &second, const QSizeF &paper);

/// Reads "dx,dy,sx,sy" (mm, mm, percent, percent), as typed on the command line.
Result<Calibration> parseCalibration(const QString &text);

/// The calibrations of a workstation's printers, by printer name. A printer without one, and
/// output to a PDF file, prints as designed.
class PrinterCalibrations
{
public:
    Calibration forPrinter(const QString &printerName) const { return m_byPrinter.value(printerName); }
    bool has(const QString &printerName) const { return m_byPrinter.contains(printerName); }
    void set(const QString &printerName, const Calibration &calibration);
    QStringList printers() const { return m_byPrinter.keys(); }
    bool isEmpty() const { return m_byPrinter.isEmpty(); }

    /// <data folder>/打印机校准.json
    static QString path(const QString &dataDir);
    /// The data folder's calibrations; none when the file is not there yet.
    static Result<PrinterCalibrations> load(const QString &dataDir);
    /// Sets one printer's calibration in the file as it is now on disk, so that a calibration
    /// saved meanwhile for another printer is kept; the file is replaced only when complete.
    static Status store(const QString &dataDir, const QString &printerName, const Calibration &calibration);

    bool operator==(const PrinterCalibrations &) const = default;

private:
    QMap<QString, Calibration> m_byPrinter;
};

} // namespace velquor::print
