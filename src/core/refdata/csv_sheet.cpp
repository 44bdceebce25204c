// .csv: the file is the sheet. Text is UTF-8 (with or without BOM) or, when it is not valid
// UTF-8, GBK as Chinese spreadsheet programs write it.
#include "core/refdata/sheet_formats.h"

#include <QFile>
#include <QStringDecoder>

namespace velquor::sheet_formats {
namespace {

/// Largest .csv read; a reference list is far smaller.
constexpr qint64 maxCsvBytes = 256 * 1024 * 1024;

std::optional<QString> decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GBK", QStringDecoder::Flag::Stateless);
    if (!gbk.isValid())
        return std::nullopt;
    text = gbk(bytes);
    if (gbk.hasError())
        return std::nullopt;
    return text;
}

/// Fields separated by commas (or tabs, when the first line has no comma); quoted fields may hold
/// separators, doubled quotes and line breaks.
QList<QStringList> parse(const QString &text)
{
    const qsizetype firstBreak = text.indexOf(u'\n');
    const QStringView firstLine = QStringView(text).left(firstBreak < 0 ? text.size() : firstBreak);
    const QChar separator =
        !firstLine.contains(u',') && firstLine.contains(u'\t') ? QChar(u'\t') : QChar(u',');

    QList<QStringList> grid;
    QStringList row;
    QString field;
    bool quoted = false;
    bool rowStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            rowStarted = true;
        } else if (c == separator) {
            row.append(std::exchange(field, QString()));
            rowStarted = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            row.append(std::exchange(field, QString()));
            grid.append(std::exchange(row, QStringList()));
            rowStarted = false;
        } else {
            field += c;
            rowStarted = true;
        }
    }
    if (rowStarted || !field.isEmpty()) {
        row.append(field);
        grid.append(row);
    }
    for (QStringList &r : grid)
        while (!r.isEmpty() && r.constLast().isEmpty())
            r.removeLast();
    return grid;
}

} // namespace

Result<SheetTable> readCsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxCsvBytes)
        return Result<SheetTable>::failure(unreadableMessage(path));
    const QByteArray bytes = file.readAll();
    if (bytes.contains('\0'))
        return Result<SheetTable>::failure(unreadableMessage(path));
    const auto text = decode(bytes);
    if (!text)
        return Result<SheetTable>::failure(unreadableMessage(path) +
                                           QStringLiteral("（既不是UTF-8也不是GBK编码）"));
    return fromGrid(parse(*text));
}

} // namespace velquor::sheet_formats
