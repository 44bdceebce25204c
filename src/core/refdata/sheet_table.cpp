/*
 * Opens a spreadsheet file according to what its bytes show. readSheet() checks the file, takes
 * its base name as the sheet to read and hands the path to the reader for the detected format. The
 * shared helpers turn a read grid into a SheetTable and word the failure messages.
 */
#include "core/refdata/sheet_table.h"

#include "core/refdata/sheet_formats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velquor {
namespace sheet_formats {

SheetTable fromGrid(QList<QStringList> grid)
{
    SheetTable table;
    // An empty grid gives a table with no header and no rows.
    if (grid.isEmpty())
        return table;
    table.header = grid.takeFirst();
    table.rows = std::move(grid);
    return table;
}

QString missingSheetMessage(const QString &sheetName)
{
    // An empty base name, as for a file named only .xlsx, gets its own message.
    if (sheetName.isEmpty())
        return QStringLiteral("文件名去掉扩展名后为空，找不到同名的工作表");
    return QStringLiteral("工作簿中没有名为“%1”的工作表").arg(sheetName);
}

QString unreadableMessage(const QString &path)
{
    return QStringLiteral("文件“%1”不是可以读取的电子表格").arg(QFileInfo(path).fileName());
}

} // namespace sheet_formats

namespace {

enum class Format
{
    Xls,
    Zip,
    Csv,
    Unknown
};

/// By content first: a file may carry a wrong or no extension.
Format detect(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Format::Unknown;
    // A file shorter than eight bytes matches neither signature and is judged by its extension
    // alone.
    const QByteArray head = file.read(8);
    if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return Format::Xls;
    if (head.startsWith("PK\x03\x04"))
        return Format::Zip;
    // Text files have no signature, so only their extension identifies them.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt"))
        return Format::Csv;
    return Format::Unknown;
}

} // namespace

Result<SheetTable> readSheet(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return Result<SheetTable>::failure(
            QStringLiteral("找不到文件“%1”").arg(QDir::toNativeSeparators(path)));
    // Everything before the last dot: 航班.new.xlsx reads sheet 航班.new. CSV has no sheets, so its
    // reader is not given the name.
    const QString sheetName = info.completeBaseName();
    switch (detect(path)) {
    case Format::Xls:
        return sheet_formats::readXls(path, sheetName);
    case Format::Zip:
        return sheet_formats::readOpenDocument(path, sheetName);
    case Format::Csv:
        return sheet_formats::readCsv(path);
    case Format::Unknown:
        break;
    }
    return Result<SheetTable>::failure(sheet_formats::unreadableMessage(path));
}

} // namespace velquor
