#pragma once

#include "core/util/result.h"

#include <QPageLayout>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPrinter;

namespace velquor::print {

/// Something to print. `paint` draws every page on a device that `prepare` has set up, so that
/// positions count from the paper's edge; `onScreen` adds what is only shown, never printed
/// (the picture of the blank form).
struct PrintJob
{
    QString title;
    QPageLayout layout;
    std::function<void(QPagedPaintDevice &device, bool onScreen)> paint;

    /// Gives `printer` the job's paper and orientation and makes its origin the paper's corner.
    void prepare(QPrinter &printer) const;
    /// Writes the printed form of the job as a PDF file; an existing file is replaced only when
    /// the new one is complete.
    Status writePdf(const QString &path) const;
};

} // namespace velquor::print
