#pragma once

#include "print/print_job.h"

#include <QList>
#include <QPointF>
#include <QSizeF>

namespace velquor::print {

/// The crosses of the calibration sheet, 15 mm in from the corners of a page of `size` mm:
/// A top left, B top right, C bottom right, D bottom left.
QList<QPointF> calibrationMarks(const QSizeF &size);
/// The letter of the n-th cross, "A" to "D".
QString calibrationMarkName(int n);

/// The calibration sheet on the form's paper (`layout`), to be printed on `printer` under its
/// calibration in `calibrations`: the four crosses with their positions in mm, a 100 mm ruler,
/// and how to measure.
PrintJob calibrationSheet(const QPageLayout &layout, const QString &printer,
                          const PrinterCalibrations &calibrations);

} // namespace velquor::print
