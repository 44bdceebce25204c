#pragma once

#include "core/util/result.h"
#include "print/calibration.h"

#include <QPageLayout>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPrinter;

namespace velquor::print {

/// How a job paints one time.
struct PaintOptions
{
    /// Adds what is only shown, never printed (the picture of the blank form).
    bool onScreen = false;
    /// Draws the form itself under the values, for blank paper.
    bool fullForm = false;
    /// Moves and scales what is printed, for the printer it goes to.
    Calibration calibration;
};

/// Something to print. `paint` draws every page on a device that `prepare` has set up, so that
/// positions count from the paper's edge.
struct PrintJob
{
    QString title;
    QPageLayout layout;
    std::function<void(QPagedPaintDevice &device, const PaintOptions &options)> paint;
    /// Laid onto a pre-printed form: the printers' calibrations apply.
    bool onForm = false;
    /// The printers' calibrations, by printer name.
    PrinterCalibrations calibrations{};
    /// The printer a direct print goes to; empty for the default printer.
    QString printer{};
    /// The job can draw its form under the values ("完整运单") on `fullFormLayout`'s paper;
    /// `fullForm` chooses that output instead of the values alone.
    bool canDrawForm = false;
    bool fullForm = false;
    QPageLayout fullFormLayout{};
    /// What the preview tells the user before printing (e.g. a barcode that could not be made);
    /// never printed.
    QString notice{};

    /// The paper of the output chosen.
    QPageLayout pageLayout() const { return fullForm && canDrawForm ? fullFormLayout : layout; }

    /// The calibration in force on `printer`: none for output to a PDF file or off forms.
    Calibration calibrationFor(const QPrinter &printer) const;
    /// Gives `printer` the paper and orientation of the output chosen at full size, with no margins and no
    /// scaling by the print system, and makes its origin the paper's corner.
    void prepare(QPrinter &printer) const;
    /// Prepares `printer` (whatever a print dialog chose for the paper) and prints the job on it
    /// with that printer's calibration.
    void print(QPrinter &printer) const;
    /// Writes the job as a PDF file, moved and scaled by `calibration`; an existing file is
    /// replaced only when the new one is complete.
    Status writePdf(const QString &path, const Calibration &calibration = {}) const;
};

} // namespace velquor::print
