#pragma once

#include "core/util/progress.h"
#include "core/util/result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

namespace velquor {

/// Writes the rows of `model` as an .xlsx workbook at `path`: `title` in C1, the `titles` of the
/// exported columns (ASCII blanks removed) in row 2, then one row per record. `columns` are the
/// model columns shown in the grid, in the grid's order; hidden ones are left out, so the sheet's
/// columns are packed from A. An empty model leaves only the title.
///
/// Cells keep their type: numbers stay numbers, dates (QDate, QDateTime or ISO text) are dates
/// shown in the short date format, everything else is text, so a code "00123" keeps its zeros.
/// The workbook is written to a temporary name beside `path` and renamed when complete; when
/// `progress` returns false the export stops and leaves no file.
Status ExportGridToSpreadsheet(const QString &title, QAbstractItemModel &model, const QList<int> &columns,
                               const QStringList &titles, const QString &path, const Progress &progress = {});

/// A new file name for an export of `title` at `now` in `folder`/导出 (created when missing):
/// 导出/title-yyyyMMdd-HHmmss.xlsx, with -2, -3 … added when that name is taken.
Result<QString> freshExportPath(const QString &folder, const QString &title, const QDateTime &now);

/// The short date format turned into a spreadsheet number format (yyyy/M/d -> yyyy/m/d).
QString spreadsheetDateFormat(const QString &qtFormat);

} // namespace velquor
