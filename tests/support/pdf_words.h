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
    QString text; ///< folded as foldPdfText does
    QRectF box;
};

/// Text as pdftotext gives it, with the Han characters that come out as radicals folded back:
/// Kangxi radicals by NFKC, and the simplified radicals 见 and 页 by hand.
QString foldPdfText(const QString &text);
/// The text of the PDF at `path` as laid out on its pages, or of one page (from 1).
QString pdfText(const QString &path, int page = 0);

/// Every word of the PDF at `path` (needs pdftotext from poppler-utils).
QList<PdfWord> pdfWords(const QString &path);
/// The same for a PDF held in memory.
QList<PdfWord> pdfWords(const QByteArray &pdf);
/// The first word that is `text`; an empty word when there is none.
PdfWord findWord(const QList<PdfWord> &words, const QString &text);

} // namespace velquor::testing
