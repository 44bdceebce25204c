/*
 * Reads back a workbook that the program wrote, using only zlib and Qt's XML reader. unzip walks
 * the zip central directory and extracts each stored or deflated entry. sharedStrings and
 * styleFormats turn the string table and the cellXfs styles into lists in index order.
 * readFirstSheet then scans sheet1.xml cell by cell, takes each cell's format from its style index
 * and, for type s, swaps the index for the shared string.
 */
#include "support/xlsx_reader.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <zlib.h>

namespace velquor::testing {
namespace {

// Reads 1 to 4 bytes as a little-endian number: bytes 0x34 0x12 read with bytes=2 give 0x1234.
quint32 le(const QByteArray &b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

/// The entries of a zip archive, inflated, by name.
QHash<QString, QByteArray> unzip(const QByteArray &zip)
{
    QHash<QString, QByteArray> out;
    // The end-of-central-directory record is 22 bytes long without its comment; searching from the
    // back finds the last such record.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > zip.size())
        return out;
    // Offset 10 of the record holds the total entry count, and offset 16 holds where the central
    // directory starts.
    const int count = int(le(zip, end + 10, 2));
    qsizetype at = le(zip, end + 16, 4);
    // Each central header is 46 fixed bytes followed by the name, extra field and comment, whose
    // lengths move `at` to the next header.
    for (int i = 0; i < count && at + 46 <= zip.size(); ++i) {
        const int method = int(le(zip, at + 10, 2));
        const quint32 packed = le(zip, at + 20, 4);
        const quint32 size = le(zip, at + 24, 4);
        const int nameLength = int(le(zip, at + 28, 2));
        const int extra = int(le(zip, at + 30, 2));
        const int comment = int(le(zip, at + 32, 2));
        const qsizetype local = le(zip, at + 42, 4);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        at += 46 + nameLength + extra + comment;

        // The data starts after the 30-byte local header plus its own name and extra lengths,
        // which are read from the local header because they may differ from the central copy.
        const qsizetype data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
        const QByteArray raw = zip.mid(data, packed);
        if (method == 0) {
            out.insert(name, raw);
            continue;
        }
        // The buffer takes the uncompressed size from the central header, so a single Z_FINISH
        // call must fill it; any result other than Z_STREAM_END drops the entry.
        QByteArray inflated(qsizetype(size), '\0');
        z_stream z{};
        // Only method 8 (deflate) is inflated, and other methods are skipped. -MAX_WBITS selects
        // raw deflate, since zip entries carry no zlib header.
        if (method != 8 || inflateInit2(&z, -MAX_WBITS) != Z_OK)
            continue;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.constData()));
        z.avail_in = uInt(raw.size());
        z.next_out = reinterpret_cast<Bytef *>(inflated.data());
        z.avail_out = uInt(inflated.size());
        const int rc = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        if (rc == Z_STREAM_END)
            out.insert(name, inflated);
    }
    return out;
}

QStringList sharedStrings(const QByteArray &xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    QString current;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si"))
            current.clear();
        else if (r.isStartElement() && r.name() == QLatin1String("t"))
            current += r.readElementText();
        else if (r.isEndElement() && r.name() == QLatin1String("si"))
            out.append(current);
    }
    return out;
}

/// Number format code of every cell style (cellXfs order).
QStringList styleFormats(const QByteArray &xml)
{
    // Id 0 is preset to General; an id that is neither 0 nor listed in numFmt comes out as
    // builtin.
    QHash<int, QString> codes{{0, QStringLiteral("General")}};
    QStringList out;
    // xf elements also appear outside cellXfs, but only those inside it count, since a cell's s
    // attribute indexes that list.
    bool inCellXfs = false;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("numFmt"))
            codes.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                         r.attributes().value(QLatin1String("formatCode")).toString());
        else if (r.isStartElement() && r.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (r.isEndElement() && r.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        else if (inCellXfs && r.isStartElement() && r.name() == QLatin1String("xf"))
            out.append(codes.value(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                                   QStringLiteral("builtin")));
    }
    return out;
}

} // namespace

QMap<QString, XlsxCell> readFirstSheet(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QHash<QString, QByteArray> parts = unzip(file.readAll());
    const QStringList strings = sharedStrings(parts.value(QStringLiteral("xl/sharedStrings.xml")));
    const QStringList formats = styleFormats(parts.value(QStringLiteral("xl/styles.xml")));

    QMap<QString, XlsxCell> cells;
    QXmlStreamReader r(parts.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    XlsxCell cell;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("c")) {
            ref = r.attributes().value(QLatin1String("r")).toString();
            // A missing s attribute gives style 0, and an index outside the list gives an empty
            // format.
            cell = XlsxCell{r.attributes().value(QLatin1String("t")).toString(),
                            {},
                            formats.value(r.attributes().value(QLatin1String("s")).toInt())};
            if (cell.type.isEmpty())
                cell.type = QStringLiteral("n");
        } else if (r.isStartElement() && (r.name() == QLatin1String("v") || r.name() == QLatin1String("t"))) {
            // v holds a number or a shared-string index, and t holds inline string text; appending
            // puts either one into value.
            cell.value += r.readElementText();
        } else if (r.isEndElement() && r.name() == QLatin1String("c")) {
            if (cell.type == QLatin1String("s"))
                cell.value = strings.value(cell.value.toInt());
            cells.insert(ref, cell);
        }
    }
    return cells;
}

} // namespace velquor::testing
