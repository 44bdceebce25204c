#pragma once

#include <QMap>
#include <QString>

namespace velquor::testing {

/// One cell of a worksheet as stored: its type attribute ("n" when absent, "inlineStr", "s" …),
/// its value text (inline and shared strings resolved) and the number format code of its style.
struct XlsxCell
{
    QString type;
    QString value;
    QString format;
};

/// The cells of the first worksheet of an .xlsx file by reference ("C1"); empty when the file
/// cannot be read. Enough of a reader to check what the program writes, without a spreadsheet
/// application.
QMap<QString, XlsxCell> readFirstSheet(const QString &path);

} // namespace velquor::testing
