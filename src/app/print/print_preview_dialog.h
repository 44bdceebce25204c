#pragma once

#include "print/print_job.h"

#include <QDialog>
#include <QPrinter>

class QLabel;
class QPrintPreviewWidget;
class QToolBar;

namespace velquor {

class Dialogs;

/// The modal print preview: the pages with the blank form behind them, zoom, printing through
/// the print dialog and "保存为PDF". Printing and the PDF leave the form picture out. A print on
/// a form says which printer's calibration is in force; a waybill may be switched to its full
/// form for blank paper.
class PrintPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    PrintPreviewDialog(print::PrintJob job, Dialogs &dialogs, QWidget *parent = nullptr);

    /// Asks for a file name and writes the job there as a PDF.
    void saveAsPdf();
    void printWithDialog();

    /// Chooses the full form ("完整运单") or the values alone ("套打") for the preview, the print
    /// and the PDF, when the job can draw its form.
    void setFullForm(bool on);
    /// What the calibration line shows for `printer`; empty for a print that is not on a form.
    QString calibrationText(const QPrinter &printer) const;

private:
    QToolBar *buildToolBar();

    print::PrintJob m_job;
    Dialogs &m_dialogs;
    QPrinter m_printer{QPrinter::HighResolution};
    QPrintPreviewWidget *m_preview = nullptr;
    QLabel *m_calibration = nullptr;
};

} // namespace velquor
