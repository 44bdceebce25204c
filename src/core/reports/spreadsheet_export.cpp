/*
 * Writes a model's chosen columns to a new .xlsx workbook, and picks a fresh file name for it.
 * ExportGridToSpreadsheet first fetches every pending row. It then streams the title, the column
 * titles and the cells through SheetWriter into a hidden temporary file beside the target, closes
 * it, flushes it to disk and renames it onto the target path. A failure, or a stop from the
 * progress callback, removes the temporary file. SheetWriter turns each value into a number, a
 * date cell or text, using formats that spreadsheetDateFormat derives from the application's short
 * date format.
 */
#include "core/reports/spreadsheet_export.h"

#include "core/util/number_format.h"
#include "core/util/text.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <xlsxwriter.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace velquor {
namespace {

/// How often (in rows) progress is reported and a stop request honoured.
constexpr int progressStep = 500;

// Lets WorkbookPtr close the workbook when the pointer is dropped; workbook_close both writes the
// file and frees the workbook.
struct WorkbookCloser
{
    void operator()(lxw_workbook *wb) const { workbook_close(wb); }
};
using WorkbookPtr = std::unique_ptr<lxw_workbook, WorkbookCloser>;

QString writeError(const QString &path, lxw_error error)
{
    return QStringLiteral("不能写入文件“%1”：%2")
        .arg(QDir::toNativeSeparators(path), QString::fromUtf8(lxw_strerror(error)));
}

std::optional<QDateTime> asDateTime(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QString: {
        // Dates are stored as ISO text; only a whole ISO date (with an optional time) counts. The
        // shape is tested by hand first: this runs for every text cell of an export.
        const QString s = value.toString();
        const qsizetype n = s.size();
        // A cheap pre-check: lengths 10, 16 and 19 are yyyy-MM-dd alone, with hh:mm, and with
        // hh:mm:ss. The index reads are reached only once the length is at least 10.
        if ((n != 10 && n != 16 && n != 19) || s[4] != u'-' || s[7] != u'-' || (n > 10 && s[10] != u' '))
            return std::nullopt;
        static const QRegularExpression iso(
            QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}(:\\d{2})?)?$"));
        if (!iso.match(s).hasMatch())
            return std::nullopt;
        // The pattern checks only for digits, so an impossible month or day passes it and is
        // caught by isValid below.
        const QDateTime at =
            n == 10 ? QDate::fromString(s, Qt::ISODate).startOfDay() : QDateTime::fromString(s, Qt::ISODate);
        if (at.isValid())
            return at;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

class SheetWriter
{
public:
    SheetWriter(lxw_workbook *wb, lxw_worksheet *ws) : m_ws(ws)
    {
        // Both formats belong to the workbook; the date-time format adds hours, minutes and
        // seconds to the date format.
        const QByteArray dateFormat = spreadsheetDateFormat(text::shortDateFormat()).toUtf8();
        m_date = workbook_add_format(wb);
        format_set_num_format(m_date, dateFormat.constData());
        m_dateTime = workbook_add_format(wb);
        format_set_num_format(m_dateTime, QByteArray(dateFormat + " hh:mm:ss").constData());
    }

    lxw_error string(lxw_row_t row, lxw_col_t col, const QString &s)
    {
        // Empty text writes nothing and leaves the cell blank.
        if (s.isEmpty())
            return LXW_NO_ERROR;
        // Only a pointer is passed, so the UTF-8 buffer must live until the write returns.
        const QByteArray utf8 = s.toUtf8();
        return worksheet_write_string(m_ws, row, col, utf8.constData(), nullptr);
    }

    lxw_error value(lxw_row_t row, lxw_col_t col, const QVariant &value)
    {
        if (value.isNull())
            return LXW_NO_ERROR;
        // A NaN or infinite number is not written as a number; it falls through to the date test
        // and then to text.
        if (number::isNumber(value)) {
            const double d = value.toDouble();
            if (std::isfinite(d))
                return worksheet_write_number(m_ws, row, col, d, nullptr);
        }
        // Only years 1900 to 9999 become date cells; any other date goes out as text.
        if (const auto at = asDateTime(value); at && at->date().year() >= 1900 && at->date().year() <= 9999) {
            const QDate d = at->date();
            const QTime t = at->time();
            // Milliseconds are carried in the fractional seconds.
            lxw_datetime dt{d.year(), d.month(),  d.day(),
                            t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
            // The time is shown only when there is one, as the grid does.
            return worksheet_write_datetime(m_ws, row, col, &dt, t == QTime(0, 0) ? m_date : m_dateTime);
        }
        return string(row, col, value.toString());
    }

private:
    lxw_worksheet *m_ws;
    lxw_format *m_date = nullptr;
    lxw_format *m_dateTime = nullptr;
};

Status flushToDisk(const QString &path)
{
    // fsync pushes the closed workbook's bytes to disk before the rename makes them visible under
    // the final name.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || ::fsync(file.handle()) != 0)
        return Status::failure(QStringLiteral("不能写入文件“%1”。").arg(QDir::toNativeSeparators(path)));
    return Status::success();
}

} // namespace

QString spreadsheetDateFormat(const QString &qtFormat)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < qtFormat.size(); ++i) {
        const QChar c = qtFormat.at(i);
        // In a Qt format, text between single quotes is literal; the quotes themselves are dropped
        // here.
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        // Quoted characters, and anything other than y, M, d, spaces and /-.,:, are wrapped in
        // double quotes as literals, and M becomes m. Example: yyyy年M月d日 becomes yyyy"年"m"月"d"日".
        if (quoted ||
            !(c == u'y' || c == u'M' || c == u'd' || c.isSpace() || QStringLiteral("/-.,:").contains(c))) {
            out += u'"' + QString(c) + u'"';
            continue;
        }
        out += c == u'M' ? QChar(u'm') : c;
    }
    return out;
}

Status ExportGridToSpreadsheet(const QString &title, QAbstractItemModel &model, const QList<int> &columns,
                               const QStringList &titles, const QString &path, const Progress &progress)
{
    // Pulls every lazily read page first, so that rowCount below covers the full result.
    while (model.canFetchMore({}))
        model.fetchMore({});
    const int rows = model.rowCount();

    const QFileInfo target(path);
    if (!QFileInfo(target.absolutePath()).isDir())
        return Status::failure(
            QStringLiteral("找不到文件夹“%1”。").arg(QDir::toNativeSeparators(target.absolutePath())));
    // A hidden name in the target's own folder, made distinct by a random UUID, so the final
    // rename stays on one file system.
    const QString temp = target.absolutePath() + QStringLiteral("/.") + target.fileName() + u'.' +
                         QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
    const QByteArray tempName = QFile::encodeName(temp);
    lxw_workbook_options options{};
    // Constant-memory mode needs rows written in increasing order, and the title, header and data
    // rows below keep that order.
    options.constant_memory = LXW_TRUE;
    WorkbookPtr wb(workbook_new_opt(tempName.constData(), &options));
    if (!wb)
        return Status::failure(QStringLiteral("不能建立文件“%1”。").arg(QDir::toNativeSeparators(path)));
    lxw_worksheet *ws = workbook_add_worksheet(wb.get(), nullptr);
    if (!ws)
        return Status::failure(QStringLiteral("不能建立文件“%1”。").arg(QDir::toNativeSeparators(path)));
    SheetWriter out(wb.get(), ws);

    // Resetting closes the workbook before the file is removed; removing it first would let the
    // close write it back.
    auto abandon = [&](const QString &message) {
        wb.reset();
        QFile::remove(temp);
        return Status::failure(message);
    };

    // Row 0 holds the title in the third column, row 1 holds the column titles, and data starts at
    // row 2.
    lxw_error error = out.string(0, 2, title);
    // Column titles come with the first record: an empty result leaves only the title.
    if (rows > 0)
        for (qsizetype c = 0; c < columns.size() && !error; ++c)
            error = out.string(1, lxw_col_t(c), titles.value(c).remove(u' '));
    for (int r = 0; r < rows && !error; ++r) {
        // Checked every 500 rows, starting at row 0; a false answer cancels the export.
        if (progress && r % progressStep == 0 && !progress(r, rows))
            return abandon(QStringLiteral("导出已取消。"));
        for (qsizetype c = 0; c < columns.size() && !error; ++c)
            error = out.value(lxw_row_t(r + 2), lxw_col_t(c),
                              model.data(model.index(r, columns[c]), Qt::EditRole));
    }
    if (error)
        return abandon(writeError(path, error));

    // release hands the pointer over, so the deleter does not close the workbook a second time.
    error = workbook_close(wb.release());
    if (error) {
        QFile::remove(temp);
        return Status::failure(writeError(path, error));
    }
    if (Status st = flushToDisk(temp); !st) {
        QFile::remove(temp);
        return st;
    }
    std::error_code renamed;
    // On POSIX, rename replaces any existing file at the target path.
    std::filesystem::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData(),
                            renamed);
    if (renamed) {
        QFile::remove(temp);
        return Status::failure(
            QStringLiteral("不能写入文件“%1”：%2")
                .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(renamed.message())));
    }
    // The final report is rows of rows; its answer is ignored because the file is already in
    // place.
    if (progress)
        progress(rows, rows);
    return Status::success();
}

Result<QString> freshExportPath(const QString &folder, const QString &title, const QDateTime &now)
{
    const QString dir = QDir(folder).filePath(QStringLiteral("导出"));
    if (!QDir().mkpath(dir))
        return Result<QString>::failure(
            QStringLiteral("不能建立文件夹“%1”。").arg(QDir::toNativeSeparators(dir)));
    // A title may hold characters that a file name cannot.
    QString name = title;
    // Backslash, slash, colon, star, question mark, double quote, angle brackets, bar and control
    // characters each become an underscore.
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    name.replace(unsafe, QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("导出");
    const QString stem = name + u'-' + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Tries the bare stem first, then -2, -3 and so on. Example: the title a/b gives
    // a_b-<stamp>.xlsx, or a_b-<stamp>-2.xlsx if that name already exists.
    for (int n = 1;; ++n) {
        const QString candidate = QDir(dir).filePath(stem + (n == 1 ? QString() : u'-' + QString::number(n)) +
                                                     QStringLiteral(".xlsx"));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

} // namespace velquor
