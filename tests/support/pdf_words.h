#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace velquor::testing {

/// One word of a PDF page as pdftotext finds it, with its box in millimetres from the page's
/// top-left corner.
struct PdfWord
{
    int page = 0; ///< from 1
    QString text; ///< NFKC-folded: some Han characters come out as Kangxi radicals
    QRectF box;
};

/// Every word of the PDF at `path` (needs pdftotext from poppler-utils).
QList<PdfWord> pdfWords(const QString &path);
/// The same for a PDF held in memory.
QList<PdfWord> pdfWords(const QByteArray &pdf);
/// The first word that is `text`; an empty word when there is none.
PdfWord findWord(const QList<PdfWord> &words, const QString &text);

} // namespace velquor::testing
