#pragma once

#include "print/barcode.h"
#include "print/print_job.h"
#include "print/template.h"

#include <QHash>
#include <QImage>
#include <QMap>

class QPaintDevice;
class QPainter;

namespace velquor::print {

/// What becomes of a barcode object whose data its symbology cannot encode.
enum class BarcodeFailure
{
    /// The page is refused: nothing prints.
    Refuse,
    /// The page prints with a short error text in that barcode's box.
    ShowText,
};

/// A filled template ready to paint: its barcodes encoded and its form picture loaded, so that
/// painting itself cannot fail half-way through a sheet. Hidden objects are left out.
class PrintPage
{
public:
    /// Fails, under BarcodeFailure::Refuse, when a barcode object holds data its symbology cannot
    /// encode.
    static Result<PrintPage> prepare(const Template &tmpl, BarcodeFailure onFailure = BarcodeFailure::Refuse);

    const Template &layout() const { return m_template; }
    /// Why the form picture is not shown; empty when it is, or when there is none.
    const QString &backgroundNote() const { return m_backgroundNote; }
    /// The barcode objects printed as an error text, by object name, with the reason.
    const QMap<QString, QString> &failedBarcodes() const { return m_failedBarcodes; }

    /// Paints with the painter in millimetres from the paper's corner. The template's offset and
    /// then the printer's calibration move the objects; the form picture, when wanted, stays
    /// where the paper is.
    void paint(QPainter &painter, bool withBackground, const Calibration &calibration = {}) const;
    /// Paints the sheet on any device whose origin is the paper's corner (a printer or PDF set up
    /// as PrintJob describes, an image), at the device's resolution.
    void paintOn(QPaintDevice &device, bool withBackground, const Calibration &calibration = {}) const;
    /// The sheet as a picture, e.g. for a preview thumbnail; `dotsPerInch` is taken as whole dots.
    QImage toImage(double dotsPerInch, bool withBackground) const;
    /// The printers' calibrations that the page's print jobs honour.
    void setCalibrations(PrinterCalibrations calibrations) { m_calibrations = std::move(calibrations); }
    /// The sheet as a print job (the page is shared, not copied).
    PrintJob job(const QString &title) const;

private:
    void paintBarcode(QPainter &painter, const TemplateObject &object) const;

    Template m_template;
    QImage m_background;
    QString m_backgroundNote;
    QHash<QString, Barcode> m_barcodes;
    QMap<QString, QString> m_failedBarcodes;
    PrinterCalibrations m_calibrations;
};

} // namespace velquor::print
