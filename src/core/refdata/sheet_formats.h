#pragma once

// The readers behind readSheet(), one per file format.

#include "core/refdata/sheet_table.h"

namespace velquor::sheet_formats {

Result<SheetTable> readXls(const QString &path, const QString &sheetName);
/// .xlsx and .ods.
Result<SheetTable> readOpenDocument(const QString &path, const QString &sheetName);
Result<SheetTable> readCsv(const QString &path);

/// Moves the first row of `grid` into the header; the rest are the records.
SheetTable fromGrid(QList<QStringList> grid);
QString missingSheetMessage(const QString &sheetName);
QString unreadableMessage(const QString &path);

} // namespace velquor::sheet_formats
