/*
 * Turns PDFs into text that tests can check by running the external pdftotext. With -layout it
 * gives the page text; with -bbox it gives word boxes, which are parsed out of its HTML. Every
 * text goes through foldPdfText, so radicals compare equal to the ordinary characters.
 */
#include "support/pdf_words.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace velquor::testing {

QString foldPdfText(const QString &text)
{
    QString out = text.normalized(QString::NormalizationForm_KC);
    out.replace(QChar(0x2EC5), QChar(0x89C1)); // ⻅ 见
    out.replace(QChar(0x2EDA), QChar(0x9875)); // ⻚ 页
    return out;
}

QString pdfText(const QString &path, int page)
{
    QStringList args{QStringLiteral("-layout"), path, QStringLiteral("-")};
    // The -f and -l options must come before the file name, so the page range is prepended; a page
    // of 0 or less keeps the whole document.
    if (page > 0)
        args = QStringList{QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                           QString::number(page)} +
               args;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    // The wait lasts at most a minute, and whatever standard output has been read by then is used.
    p.waitForFinished(60000);
    return foldPdfText(QString::fromUtf8(p.readAllStandardOutput()));
}

QList<PdfWord> pdfWords(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    // pdftotext -bbox reports points of 1/72 inch, so one point is 25.4/72 ≈ 0.3528 mm; an x of
    // 100 becomes 35.28 mm.
    constexpr double mmPerPoint = 25.4 / 72;
    QList<PdfWord> out;
    // Splitting on the page tag leaves the text before the first page at index 0, so counting from
    // 1 gives each word its page number.
    const QStringList pages = html.split(QStringLiteral("<page "));
    for (int n = 1; n < pages.size(); ++n)
        for (auto it = word.globalMatch(pages[n]); it.hasNext();) {
            const auto m = it.next();
            const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
            const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
            out.append(
                {n, foldPdfText(m.captured(5)), QRectF(topLeft * mmPerPoint, bottomRight * mmPerPoint)});
        }
    return out;
}

QList<PdfWord> pdfWords(const QByteArray &pdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("words.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    return pdfWords(path);
}

PdfWord findWord(const QList<PdfWord> &words, const QString &text)
{
    for (const PdfWord &w : words)
        if (w.text == text)
            return w;
    return {};
}

} // namespace velquor::testing
