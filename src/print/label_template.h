#pragma once

#include "core/util/result.h"
#include "print/print_job.h"
#include "print/template.h"

#include <QMap>
#include <QVariantMap>

/// The barcode-label template of a data folder: sixty labels on a sheet, each with the objects
/// barcodeK, sjK, jeK, yK and mcK, filled from one goods row (a row of `sp`, column -> value).
/// An object's text in the template names the columns it shows as {列名}, so what a label
/// carries is changed in the designer, not here.
namespace velquor::print::label_template {

constexpr int labelsPerSheet = 60;

/// The template's base name, fixed: no setting chooses another.
QString name();
/// <data folder>/商品条码.json
QString path(const QString &dataDir);

/// The five objects of label `label` (1 … 60): barcode, 售价, 金额, 单位, 名称.
QStringList labelObjectNames(int label);
/// The objects of every label, label by label.
const QStringList &objectNames();
/// What an object shows, for the designer ("条码 1", "售价 12"); empty for other names.
QString objectCaption(const QString &name);

/// Loads the template afresh and checks that it has every label object.
Result<Template> load(const QString &dataDir);

/// The label count as typed: a whole number from 0 (full-width digits and blanks around it are
/// taken). An empty text or anything else is a failure with the message to show.
Result<int> parseCount(const QString &text);

/// `text` with every {列名} replaced by that column of `goods`: prices (进价, 售价, 含税单价) as
/// money, other numbers in the general format. A text whose named columns are all empty is
/// empty, so a label prints no "元/" without a unit; a name that is no column stays as typed.
QString fillText(const QString &text, const QVariantMap &goods);

/// The text of each label object of `tmpl`, filled from `goods`.
QMap<QString, QString> FillLabels(const Template &tmpl, const QVariantMap &goods);

/// Hides the objects of labels count+1 … 60; a count over 60 hides none, 0 (or less) all.
void hideLabels(Template &tmpl, int count);

/// The data folder's label template filled from `goods` with `count` labels, as one print job
/// with the folder's printer calibrations. A code the barcode cannot carry prints an error text
/// in the barcode's place and the job's notice names it. Fails, with nothing printed, when the
/// template is missing, malformed or lacks an object, or the calibrations cannot be read.
Result<PrintJob> labelPrintJob(const QString &dataDir, const QVariantMap &goods, int count);

/// A plausible goods row, for showing a layout.
QVariantMap sampleGoods();

} // namespace velquor::print::label_template
