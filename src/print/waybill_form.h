#pragma once

#include "print/template.h"

class QPainter;

/// Our own air-waybill form, drawn rather than pre-printed: for a waybill on plain paper, and for
/// the picture and the layout of the shipped template.
namespace velquor::print::waybill_form {

/// The object in the AWB No. box, for the carrier's air waybill number.
inline const QString awbObject = QStringLiteral("awbno");

/// The form's paper in millimetres.
QSizeF paperSize();
/// Draws the blank form (rules and captions) with the painter in millimetres from the corner.
void paint(QPainter &painter);
/// The form's boxes as a template: every waybill object where the form has its box, with no
/// form picture and no offset.
Template layout();

} // namespace velquor::print::waybill_form
