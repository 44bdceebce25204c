/*
 * Writes sample .xlsx workbooks that show the columns each import target expects. A built-in table
 * gives each target's file name and two sample rows. write() builds a workbook with libxlsxwriter
 * in a temporary folder, writing number columns as numbers and the others as text, then passes its
 * bytes to safe_file::write. install() writes every workbook missing from the data folder's
 * template subfolder.
 */
#include "core/refdata/import_template.h"

#include "core/data/schema.h"
#include "core/refdata/spreadsheet_import.h"
#include "core/util/safe_file.h"
#include "core/util/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace velquor::import_templates {
namespace {

// Sample data for one target table: its table name, the file base name, and rows in the target's
// column order.
struct Format
{
    const char *table;
    const char *baseName;
    QList<QStringList> rows;
};

QStringList cells(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *c : list)
        out.append(QString::fromUtf8(c));
    return out;
}

// Built on the first call and shared after that.
const QList<Format> &formats()
{
    // The rows follow each target's column order (importTargets()). The second goods code keeps
    // its leading zero: codes are texts.
    static const QList<Format> all = {
        {"sfz", "始发站", {cells({"广州"}), cells({"深圳"})}},
        {"mdz", "目的站", {cells({"北京", "PEK"}), cells({"上海", "SHA"})}},
        {"ddz", "到达站", {cells({"北京"}), cells({"上海"})}},
        {"kyhb", "航班", {cells({"CZ3101"}), cells({"MU5302"})}},
        {"shr",
         "收货人",
         {cells({"北京华联商贸有限公司", "北京市朝阳区建国路88号", "100022", "010-65001234", "华强电子"}),
          cells({"上海新达贸易公司", "上海市浦东新区世纪大道100号", "200120", "021-58001234", ""})}},
        {"sp",
         "商品资料",
         {cells({"华强电子", "6901234567892", "电子元件", "普货", "纸箱", "N", "10", "100", "8", "12.5",
                 "深圳", "13", "0", "0", "0", "DZYJ", "JBFW"}),
          cells({"", "0002", "服装", "普货", "编织袋", "N", "20", "100", "6", "9", "广州", "9.5", "0", "0",
                 "0", "FZ", "EU"})}},
    };
    return all;
}

// Matched by table name. For an unknown target this gives null, so baseName() falls back to the
// table name and sampleRows() to no rows.
const Format *findFormat(const ImportTarget &target)
{
    for (const Format &f : formats())
        if (target.table == QLatin1String(f.table))
            return &f;
    return nullptr;
}

// Decided by the schema column type; an unknown table or column counts as text.
bool isNumberColumn(const QString &table, const QString &column)
{
    if (const schema::Table *t = schema::findTable(table))
        for (const schema::Column &c : t->columns)
            if (c.name == column)
                return c.type == schema::ColumnType::Real || c.type == schema::ColumnType::Integer;
    return false;
}

// Lets the unique_ptr close the workbook on every early return.
struct WorkbookCloser
{
    void operator()(lxw_workbook *wb) const { workbook_close(wb); }
};

} // namespace

QString folder(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("导入格式"));
}

QString baseName(const ImportTarget &target)
{
    const Format *f = findFormat(target);
    return f ? QString::fromUtf8(f->baseName) : target.table;
}

QList<QStringList> sampleRows(const ImportTarget &target)
{
    const Format *f = findFormat(target);
    return f ? f->rows : QList<QStringList>{};
}

Status write(const ImportTarget &target, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    // The sheet is named after the file: "商品资料.xlsx" gives "商品资料", and "a.b.xlsx" gives "a.b".
    const QString sheet = QFileInfo(path).completeBaseName();
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
        return Status::failure(
            QStringLiteral("标准导入格式写成 .xlsx 工作簿，文件名“%1”应以 .xlsx 结尾。").arg(shown));
    if (sheet.isEmpty())
        return Status::failure(QStringLiteral("文件名“%1”去掉扩展名后为空，不能作为工作表名。").arg(shown));
    // The workbook is made in a scratch folder and then written in one step, so a failure never
    // leaves half a file at `path`.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return Status::failure(QStringLiteral("不能建立临时文件夹：%1").arg(scratch.errorString()));
    // The scratch folder and this file are removed when scratch goes out of scope.
    const QString temp = scratch.filePath(QStringLiteral("format.xlsx"));
    {
        std::unique_ptr<lxw_workbook, WorkbookCloser> wb(workbook_new(QFile::encodeName(temp).constData()));
        // A sheet name that libxlsxwriter rejects leaves ws null, which is reported as an unusable
        // sheet name.
        lxw_worksheet *ws = wb ? workbook_add_worksheet(wb.get(), sheet.toUtf8().constData()) : nullptr;
        if (!ws)
            return Status::failure(
                QStringLiteral("不能建立文件“%1”（工作表名“%2”不能使用）。").arg(shown, sheet));
        lxw_format *bold = workbook_add_format(wb.get());
        format_set_bold(bold);
        lxw_error error = LXW_NO_ERROR;
        // Row 0 holds the bold column titles at width 14; any error stops the loop.
        for (qsizetype c = 0; c < target.columns.size() && !error; ++c) {
            error = worksheet_write_string(ws, 0, lxw_col_t(c), target.columns[c].toUtf8().constData(), bold);
            if (!error)
                error = worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), 14, nullptr);
        }
        const QList<QStringList> rows = sampleRows(target);
        for (qsizetype r = 0; r < rows.size() && !error; ++r)
            for (qsizetype c = 0; c < target.columns.size() && !error; ++c) {
                // value() gives an empty string where a sample row is shorter than the column
                // list, so those cells are left blank.
                const QString value = rows[r].value(c);
                const auto row = lxw_row_t(r + 1);
                const auto col = lxw_col_t(c);
                if (value.isEmpty())
                    continue;
                // Number columns are written as numbers, with unparsable text written as 0. Other
                // columns stay text, so the goods code "0002" keeps its leading zeros.
                if (isNumberColumn(target.table, target.columns[c]))
                    error =
                        worksheet_write_number(ws, row, col, text::parseNumber(value).value_or(0), nullptr);
                else
                    error = worksheet_write_string(ws, row, col, value.toUtf8().constData(), nullptr);
            }
        if (!error)
            error = workbook_close(wb.release());
        if (error)
            return Status::failure(
                QStringLiteral("不能写入文件“%1”：%2").arg(shown, QString::fromUtf8(lxw_strerror(error))));
    }
    QFile file(temp);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("不能写入文件“%1”：%2").arg(shown, file.errorString()));
    // The finished workbook is read back and written to path in one call.
    return safe_file::write(path, file.readAll());
}

Status install(const QString &dataDir)
{
    const QString dir = folder(dataDir);
    if (!QDir().mkpath(dir))
        return Status::failure(QStringLiteral("不能创建文件夹“%1”。").arg(QDir::toNativeSeparators(dir)));
    for (const ImportTarget &target : importTargets()) {
        const QString path = QDir(dir).filePath(baseName(target) + QStringLiteral(".xlsx"));
        // Existing files are kept, so templates already in the folder are not overwritten.
        if (QFileInfo::exists(path))
            continue;
        // The first failure stops the loop, and the targets after it are not written.
        if (Status st = write(target, path); !st)
            return st;
    }
    return Status::success();
}

} // namespace velquor::import_templates
