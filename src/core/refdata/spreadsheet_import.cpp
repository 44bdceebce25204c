/*
 * Fills reference tables from workbook sheets. importTargets holds the six tables that accept
 * imports, each with its key column, the columns read from the sheet's first row and, for sp, a
 * sequence column; findImportTarget picks one by table name ignoring letter case.
 * importSpreadsheet reads the sheet with readSheet and maps each imported column to its sheet
 * column and schema type. Inside one write transaction it then tests each non-blank row's key
 * against the table and inserts the rows whose key is new. Failures about the file's content are
 * invalidDataFileMessage plus a line from cellPlace naming the sheet row, header and cell.
 */
#include "core/refdata/spreadsheet_import.h"

#include "core/data/database.h"
#include "core/data/dialect.h"
#include "core/data/schema.h"
#include "core/data/sql.h"
#include "core/data/transaction.h"
#include "core/refdata/sheet_table.h"
#include "core/util/text.h"

#include <QSqlError>
#include <QSqlQuery>

namespace velquor {
namespace {

// Turns UTF-8 literals into a QStringList, so the Chinese column names in buildTargets need no
// QStringLiteral each.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out.append(QString::fromUtf8(n));
    return out;
}

// Fields in order: table, key, imported columns, sequence. Only sp has a sequence column (编号),
// which is left out of its imported columns because the importer numbers it.
QList<ImportTarget> buildTargets()
{
    return {
        {QStringLiteral("sfz"), QStringLiteral("始发站"), names({"始发站"}), {}},
        {QStringLiteral("mdz"), QStringLiteral("目的站"), names({"目的站", "三字码"}), {}},
        {QStringLiteral("ddz"), QStringLiteral("到达站"), names({"到达站"}), {}},
        {QStringLiteral("kyhb"), QStringLiteral("航班"), names({"航班"}), {}},
        {QStringLiteral("shr"),
         QStringLiteral("收货人"),
         names({"收货人", "地址", "邮编", "电话号码", "托运人"}),
         {}},
        {QStringLiteral("sp"), QStringLiteral("商品编号"),
         names({"客户名称", "商品编号", "名称", "类别", "规格型号", "单位", "单位数量", "折扣", "进价",
                "售价", "产地", "含税单价", "库存", "库存下限", "库存上限", "拼音码", "五笔码"}),
         QStringLiteral("编号")},
    };
}

/// Spreadsheet column letters of a 0-based index: 0 -> A, 26 -> AA.
QString columnLetters(int index)
{
    QString out;
    // Bijective base 26, with no zero digit: each step takes (n-1)%26 as the last letter and
    // carries (n-1)/26. For index 27, n=28 gives 'B' and carries 1, which gives 'A', so the result
    // is "AB".
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        out.prepend(QChar(u'A' + (n - 1) % 26));
    return out;
}

// sheetRow is the 1-based row as the spreadsheet shows it. For example, (5, "名称", 2) gives
// 第5行，“名称”列（C5）.
QString cellPlace(int sheetRow, const QString &column, int sheetColumn)
{
    const QString row = QString::number(sheetRow);
    return QStringLiteral("第%1行，“%2”列（%3）").arg(row, column, columnLetters(sheetColumn) + row);
}

Status failure(const QString &where)
{
    // The where-line follows the fixed message after a carriage return, matching the \r line
    // breaks already inside invalidDataFileMessage.
    return Status::failure(invalidDataFileMessage() + u'\r' + where);
}

// Whitespace-only cells count as empty, so a row of spaces is passed over like an empty one.
bool isBlank(const QString &s)
{
    return text::trimmed(s).isEmpty();
}

} // namespace

const QList<ImportTarget> &importTargets()
{
    // Built once on first use and kept for the program's life, so the pointers that
    // findImportTarget returns stay valid.
    static const QList<ImportTarget> all = buildTargets();
    return all;
}

const ImportTarget *findImportTarget(const QString &table)
{
    for (const ImportTarget &t : importTargets())
        if (t.table.compare(table, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString invalidDataFileMessage()
{
    return QStringLiteral("无效的数据文件,\r请检查EXCEL数据格式是否正确\r是否跟要求一致");
}

Result<ImportOutcome> importSpreadsheet(const QSqlDatabase &db, const ImportTarget &target,
                                        const QString &path, const Progress &progress)
{
    const schema::Table *table = schema::findTable(target.table);
    if (!table)
        return Result<ImportOutcome>::failure(QStringLiteral("没有数据表“%1”").arg(target.table));
    auto sheet = readSheet(path);
    if (!sheet)
        return failure(sheet.error());

    // Every column is looked up before any row is read.
    QList<int> sheetColumns;
    QList<schema::ColumnType> types;
    int keyIndex = -1;
    // Each name takes the first header cell that equals it after trimming; a repeated header name
    // reads the leftmost column. sheetColumns and types stay parallel to target.columns.
    for (const QString &name : target.columns) {
        qsizetype at = -1;
        for (qsizetype i = 0; i < sheet->header.size() && at < 0; ++i)
            if (text::trimmed(sheet->header[i]) == name)
                at = i;
        if (at < 0)
            return failure(QStringLiteral("第1行没有“%1”列").arg(name));
        // keyIndex indexes sheetColumns, not the sheet, so the key's sheet column is
        // sheetColumns[keyIndex].
        if (name == target.key)
            keyIndex = int(sheetColumns.size());
        sheetColumns.append(int(at));
        // A column absent from the schema is treated as text and bound as a string.
        auto type = schema::ColumnType::Text;
        for (const schema::Column &c : table->columns)
            if (c.name == name)
                type = c.type;
        types.append(type);
    }
    // Unlike the sheet-content failures, this one and the missing-table one have no
    // invalidDataFileMessage lines.
    if (keyIndex < 0)
        return Result<ImportOutcome>::failure(QStringLiteral("导入的列中没有关键列“%1”").arg(target.key));

    WriteTransaction tx(db);
    // From here every early return leaves tx uncommitted, which is how a failure adds nothing.
    if (Status st = tx.begin(); !st)
        return st;

    qint64 nextSequence = 0;
    QStringList insertColumns = target.columns;
    if (!target.sequence.isEmpty()) {
        auto highest = sql::scalar(
            db, QStringLiteral("SELECT MAX(%1) FROM %2")
                    .arg(dialect::quoteIdentifier(target.sequence), dialect::quoteIdentifier(target.table)));
        if (!highest)
            return highest.status();
        // MAX over an empty table is NULL, which converts to 0, so numbering starts at 1; with a
        // highest 编号 of 41, the new rows get 42, 43 and so on in sheet order.
        nextSequence = highest->toLongLong() + 1;
        // The sequence goes last in the column list, matching its value being bound after the
        // imported cells.
        insertColumns.append(target.sequence);
    }
    QStringList quoted, marks;
    for (const QString &c : insertColumns) {
        quoted.append(dialect::quoteIdentifier(c));
        marks.append(QStringLiteral("?"));
    }
    // Prepared once: the key test binds the value, and the rows added so far are seen by it, so the
    // first of a repeated key wins.
    QSqlQuery check(db);
    QSqlQuery insert(db);
    check.setForwardOnly(true);
    if (!check.prepare(
            QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                .arg(dialect::quoteIdentifier(target.table), dialect::quoteIdentifier(target.key))) ||
        !insert.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(dialect::quoteIdentifier(target.table), quoted.join(u", "), marks.join(u", "))))
        return Result<ImportOutcome>::failure(check.lastError().text() + insert.lastError().text());

    ImportOutcome outcome;
    const qsizetype total = sheet->rows.size();
    qsizetype nextProblem = 0;
    // r indexes rows; sheetRow = r + 2 turns it into the spreadsheet's row number, because the
    // header is row 1 and rows[0] is row 2.
    for (qsizetype r = 0; r < total; ++r) {
        // The callback is asked at rows 0, 256, 512 and so on; a false answer abandons the
        // uncommitted transaction.
        if (progress && r % 256 == 0 && !progress(r, total))
            return Result<ImportOutcome>::failure(QStringLiteral("导入已取消，没有加入任何记录。"));
        const QStringList &row = sheet->rows[r];
        const int sheetRow = int(r) + 2;
        bool blank = true;
        // row.value returns an empty string past the end of a short row, so missing trailing cells
        // count as blank.
        for (int c : sheetColumns)
            blank = blank && isBlank(row.value(c));
        // A cell without a usable value fails the import when it is one of the imported ones.
        for (; nextProblem < sheet->problems.size() && sheet->problems[nextProblem].row <= r; ++nextProblem) {
            const SheetTable::Problem &p = sheet->problems[nextProblem];
            if (p.row == r && sheetColumns.contains(p.column))
                return failure(cellPlace(sheetRow, sheet->header.value(p.column), p.column) +
                               QStringLiteral("：") + p.message);
        }
        if (blank)
            continue;

        check.addBindValue(row.value(sheetColumns[keyIndex]));
        if (!check.exec())
            return failure(cellPlace(sheetRow, target.key, sheetColumns[keyIndex]) + QStringLiteral("：") +
                           check.lastError().text());
        const bool present = check.next();
        // Releases the result so the same prepared query can be bound and run again for the next
        // row.
        check.finish();
        if (present) {
            ++outcome.skipped;
            continue;
        }
        for (qsizetype i = 0; i < sheetColumns.size(); ++i) {
            const QString cell = row.value(sheetColumns[i]);
            if (types[i] == schema::ColumnType::Real || types[i] == schema::ColumnType::Integer) {
                // An empty cell leaves a number column empty; any other text must be a number.
                if (isBlank(cell)) {
                    // A null double binds SQL NULL. It is used for Integer columns too.
                    insert.addBindValue(QVariant(QMetaType(QMetaType::Double)));
                    continue;
                }
                const auto number = text::parseNumber(cell);
                if (!number)
                    return failure(cellPlace(sheetRow, target.columns[i], sheetColumns[i]) +
                                   QStringLiteral("：“%1”不是数字").arg(cell));
                insert.addBindValue(*number);
            } else {
                // An empty cell is an empty text, as a typed one would be, never a null.
                insert.addBindValue(cell.isNull() ? QStringLiteral("") : cell);
            }
        }
        // Each inserted row takes the next number; skipped and blank rows use none.
        if (!target.sequence.isEmpty())
            insert.addBindValue(nextSequence++);
        if (!insert.exec())
            return failure(QStringLiteral("第%1行：%2").arg(sheetRow).arg(insert.lastError().text()));
        ++outcome.added;
    }
    if (Status st = tx.commit(); !st)
        return st;
    // Thousands of new rows can change which index a lookup should use; fresh statistics are an
    // optimisation, so a failure here does not undo a successful import.
    if (outcome.added >= 1000) [[maybe_unused]]
        const Status optimized = database::optimize(db);
    // The final call reports completion and its answer is ignored, since the commit is already
    // done.
    if (progress)
        progress(total, total);
    return outcome;
}

} // namespace velquor
