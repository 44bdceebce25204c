#pragma once

#include "core/util/result.h"
#include "print/print_page.h"
#include "print/template.h"

#include <QMap>

/// The waybill template of a data folder: where it lives, the shipped default, and the step from
/// a fill to a page ready to print.
namespace velquor::print::waybill_template {

/// The template's base name, fixed: no setting chooses another.
QString name();
/// <data folder>/空运提单格式(套打).json
QString path(const QString &dataDir);

/// Loads the template afresh and checks that it has every waybill object.
Result<Template> load(const QString &dataDir);

/// Loads the template, fills it with `values` and prepares the page with the data folder's
/// printer calibrations. Fails, with nothing printed, when the template is missing or
/// malformed, lacks an object, a barcode fails, or the calibrations cannot be read.
Result<PrintPage> prepare(const QString &dataDir, const QMap<QString, QString> &values);

/// A plausible fill of every object, for previewing a layout.
QMap<QString, QString> sampleValues();

} // namespace velquor::print::waybill_template
