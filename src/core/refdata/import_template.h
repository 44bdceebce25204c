#pragma once

#include "core/util/result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velquor {

struct ImportTarget;

/// The standard import formats ("标准导入格式"): for each table that takes spreadsheet imports, a
/// workbook whose sheet, header row and two sample rows import as they are.
namespace import_templates {

/// "导入格式" in the data folder: where the formats are installed and where imports start.
QString folder(const QString &dataDir);
/// The workbook's name without extension, which is also its sheet's name: 始发站, 目的站, 到达站,
/// 航班, 收货人, 商品资料.
QString baseName(const ImportTarget &target);
/// The two sample rows, one cell per imported column, in the target's column order.
QList<QStringList> sampleRows(const ImportTarget &target);

/// Writes the format of `target` to `path` (.xlsx), its sheet named like the file, as the import
/// requires. Number columns get number cells, text columns text cells. The file appears whole or
/// not at all.
Status write(const ImportTarget &target, const QString &path);

/// Writes every format missing from folder(dataDir), as baseName().xlsx; a file already there,
/// perhaps changed by the user, is kept.
Status install(const QString &dataDir);

} // namespace import_templates
} // namespace velquor
