/*
 * Tests print templates. It covers loading the JSON template files and their error messages,
 * saving and reloading, installing the shipped waybill template, reading the form picture,
 * encoding barcodes, rendering a page with its offset, and fitting long text into a box. Most
 * tests write a file into a QTemporaryDir, load it with loadTemplate and work on the returned
 * Template. PrintPage::prepare turns a template into a page that renders to an image with or
 * without the form picture. Several error cases are built by replacing text in the smallest valid
 * template.
 */
#include "print/barcode.h"
#include "print/default_templates.h"
#include "print/object_painter.h"
#include "print/print_page.h"
#include "print/template_file.h"
#include "print/waybill_fill.h"
#include "print/waybill_template.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace velquor;
using namespace velquor::print;

namespace {

// The paper is 100 × 50 with one object, tyr, at (10, 10) of size 60 × 8. The replace calls below
// rely on the exact substrings "\"w\": 60", "\"h\": 8" and "}]}".
const char *validJson = R"({"format": "velquor-print-template", "version": 1,
 "paper": {"width": 100, "height": 50, "orientation": "portrait"},
 "objects": [{"name": "tyr", "x": 10, "y": 10, "w": 60, "h": 8}]})";

// A failing QVERIFY here only returns from this helper; the calling test carries on.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

/// The horizontal extent of the dark pixels of an image.
QPair<int, int> inkColumns(const QImage &image)
{
    // Columns are scanned left to right, and each column stops at its first pixel darker than grey
    // 128. first ends as the leftmost inked column and last as the rightmost; both stay -1 for an
    // image with no ink.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

} // namespace

class TestTemplate : public QObject
{
    Q_OBJECT
private slots:
    // The broken JSON lacks the colon after "paper" on its third line, which the message is
    // expected to name.
    void loadFailuresSayWhy_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << QByteArray() << "找不到打印模板文件";
        QTest::newRow("broken json") << QByteArray(
                                            "{\n  \"format\": \"velquor-print-template\",\n  \"paper\" {}\n}")
                                     << "格式错误（第3行";
        QTest::newRow("not ours") << QByteArray("{\"objects\": []}") << "不是本程序的打印模板";
        QTest::newRow("not an object") << QByteArray("[1, 2]") << "不是本程序的打印模板";
        QTest::newRow("zero-width box")
            << QByteArray(validJson).replace("\"w\": 60", "\"w\": 0") << "对象“tyr”的位置或大小无效";
        QTest::newRow("unknown alignment")
            << QByteArray(validJson).replace("\"h\": 8", "\"h\": 8, \"halign\": \"middle\"")
            << "对象“tyr”的对齐方式无效";
        QTest::newRow("huge font") << QByteArray(validJson).replace("\"h\": 8",
                                                                    "\"h\": 8, \"font\": {\"size\": 1e9}")
                                   << "对象“tyr”的字号无效";
        QTest::newRow("duplicate name")
            << QByteArray(validJson).replace(
                   "}]}", "}, {\"name\": \"tyr\", \"x\": 1, \"y\": 1, \"w\": 1, \"h\": 1}]}")
            << "对象名称“tyr”重复";
    }
    void loadFailuresSayWhy()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("t.json");
        // A null content writes no file at all, which gives the missing-file case.
        if (!content.isNull())
            write(path, content);
        const auto loaded = loadTemplate(path);
        QVERIFY(!loaded);
        QVERIFY2(loaded.error().contains(message), qPrintable(loaded.error()));
        // Every load error also names the file's path.
        QVERIFY(loaded.error().contains(path));
    }

    void missingObjectIsNamed()
    {
        QTemporaryDir dir;
        write(dir.filePath("t.json"), validJson);
        auto tmpl = loadTemplate(dir.filePath("t.json"));
        QVERIFY(tmpl);
        // Only the first missing name, sfz, is reported, and the template is named t after its
        // file t.json.
        const Status st = checkObjects(*tmpl, {"tyr", "sfz", "mdz"});
        QCOMPARE(st.error(), QString("打印模板“t”中没有对象“sfz”。"));
        // A fill naming an object the template lacks changes nothing.
        QVERIFY(!applyValues(*tmpl, {{"tyr", "华强电子"}, {"zz", "x"}}));
        QCOMPARE(tmpl->find("tyr")->text, QString());
        // applyValues fails if any named object is missing; with all names present it succeeds and
        // sets the text.
        QVERIFY(applyValues(*tmpl, {{"tyr", "华强电子"}}));
        QCOMPARE(tmpl->find("tyr")->text, QString("华强电子"));
    }

    void saveThenLoadGivesTheSameTemplate()
    {
        QTemporaryDir dir;
        // Every field is set away from its default, including a fractional and negative offset,
        // landscape, a background, a two-line default text and a barcode object, so equality after
        // reloading covers each one.
        Template t;
        t.name = "t";
        t.folder = dir.path();
        t.paperSize = {240, 200};
        t.orientation = QPageLayout::Landscape;
        t.offset = {-1.5, 2};
        t.background = "form.png";
        TemplateObject text{"tyr",
                            TemplateObject::Kind::Text,
                            {10.5, 20, 80, 6},
                            {"Noto Serif CJK SC", 10.5, true},
                            Qt::AlignRight | Qt::AlignBottom,
                            true,
                            "默认\n两行",
                            {}};
        TemplateObject code{
            "tm", TemplateObject::Kind::Barcode, {1, 2, 40, 12}, {}, Qt::AlignCenter, false, "", "code128"};
        t.objects = {text, code};
        QVERIFY(saveTemplate(t, dir.filePath("t.json")));
        const auto back = loadTemplate(dir.filePath("t.json"));
        QVERIFY2(back, qPrintable(back.error()));
        QVERIFY(*back == t);
        // A save that cannot be written reports it and leaves the good file as it was.
        QVERIFY(!saveTemplate(t, dir.filePath("no/such/folder/t.json")));
    }

    void shippedWaybillTemplateInstallsAndLoads()
    {
        QTemporaryDir dir;
        // The first install goes into an empty directory.
        QVERIFY(installDefaultTemplates(dir.path()));
        const auto tmpl = waybill_template::load(dir.path());
        QVERIFY2(tmpl, qPrintable(tmpl.error()));
        // The shipped template has to carry every object the waybill fill writes to.
        QVERIFY(checkObjects(*tmpl, waybillObjectNames()));
        QVERIFY(QImage(tmpl->backgroundPath()).size().isValid());
        // Every object lies on the sheet.
        const QRectF sheet(QPointF(0, 0), tmpl->pageSize());
        for (const TemplateObject &o : tmpl->objects)
            QVERIFY2(sheet.contains(o.box), qPrintable(o.name));
        // A template the user has edited is never replaced.
        write(waybill_template::path(dir.path()), "edited");
        QVERIFY(installDefaultTemplates(dir.path()));
        QFile edited(waybill_template::path(dir.path()));
        QVERIFY(edited.open(QIODevice::ReadOnly));
        QCOMPARE(edited.readAll(), QByteArray("edited"));
        edited.close();
        // One cut short by an earlier install, empty or not, is completed; nothing else is touched.
        QFile shipped(shippedTemplatePath(waybill_template::name() + ".json"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const QByteArray whole = shipped.readAll();
        // Half of the shipped file, and then an empty file, are each written over the installed
        // copy. After reinstalling, the template must load again.
        for (const QByteArray &cut : {whole.left(whole.size() / 2), QByteArray()}) {
            write(waybill_template::path(dir.path()), cut);
            QVERIFY(installDefaultTemplates(dir.path()));
            QVERIFY(waybill_template::load(dir.path()).ok());
        }
    }

    void formPictureIsReadOnlyFromAPlainFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("note"); // empty: the picture is shown
        QTest::newRow("picture") << "png"
                                 << "";
        QTest::newRow("none named") << ""
                                    << "";
        QTest::newRow("missing") << "missing"
                                 << "找不到底图文件";
        QTest::newRow("pipe") << "fifo"
                              << "不是普通文件";
        QTest::newRow("folder") << "folder"
                                << "不是普通文件";
        QTest::newRow("not a picture") << "text"
                                       << "不能读取底图文件";
    }
    void formPictureIsReadOnlyFromAPlainFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, note);
        QTemporaryDir dir;
        write(dir.filePath("t.json"), validJson);
        auto tmpl = loadTemplate(dir.filePath("t.json"));
        QVERIFY(tmpl.ok());
        const QString picture = dir.filePath("form.png");
        // An empty kind names no background at all.
        tmpl->background = kind.isEmpty() ? QString() : QStringLiteral("form.png");
        if (kind == "png") {
            QImage image(20, 10, QImage::Format_RGB32);
            image.fill(Qt::gray);
            QVERIFY(image.save(picture));
        } else if (kind == "fifo") {
            // Opening a pipe for reading waits for a writer: it must never be opened.
            QCOMPARE(::mkfifo(QFile::encodeName(picture).constData(), 0600), 0);
        } else if (kind == "folder") {
            // A directory named form.png stands where the picture should be.
            QVERIFY(QDir(dir.path()).mkdir("form.png"));
        } else if (kind == "text") {
            write(picture, "no picture");
        }
        // prepare succeeds in every case; a bad picture is reported through backgroundNote rather
        // than as a failure.
        const auto page = PrintPage::prepare(*tmpl);
        QVERIFY(page.ok());
        QVERIFY2(page->backgroundNote().contains(note), qPrintable(page->backgroundNote()));
        QCOMPARE(page->backgroundNote().isEmpty(), note.isEmpty());
        // Only the real PNG yields an image.
        QCOMPARE(loadFormPicture(*tmpl).image.isNull(), kind != "png");
    }

    // code128 refuses non-ASCII text, qrcode accepts Han characters, and pdf417 is not supported.
    void barcodes_data()
    {
        QTest::addColumn<QString>("symbology");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("error");
        QTest::newRow("code 128") << "code128"
                                  << "AWB-202405010007"
                                  << "";
        QTest::newRow("code 128 refuses Han") << "code128"
                                              << "电子"
                                              << "非ASCII";
        QTest::newRow("qr carries Han") << "qrcode"
                                        << "华强电子 202405010007"
                                        << "";
        QTest::newRow("unknown symbology") << "pdf417"
                                           << "x"
                                           << "不支持的条码类型";
    }
    void barcodes()
    {
        QFETCH(QString, symbology);
        QFETCH(QString, data);
        QFETCH(QString, error);
        const auto code = Barcode::encode(symbology, data);
        QCOMPARE(code.ok(), error.isEmpty());
        // A successful encoding has more than ten bars.
        if (code)
            QVERIFY(code->bars.size() > 10);
        else
            QVERIFY2(code.error().contains(error), qPrintable(code.error()));
    }

    void offsetMovesThePrintAndTheFormIsOnlyOnScreen()
    {
        QTemporaryDir dir;
        QImage form(100, 50, QImage::Format_RGB32);
        form.fill(Qt::black);
        QVERIFY(form.save(dir.filePath("form.png")));
        Template t;
        t.folder = dir.path();
        t.paperSize = {100, 50};
        t.background = "form.png";
        t.objects = {TemplateObject{"tyr",
                                    TemplateObject::Kind::Text,
                                    {10, 10, 60, 10},
                                    {},
                                    Qt::AlignLeft | Qt::AlignTop,
                                    false,
                                    "华强电子",
                                    {}}};
        const double dpi = 254; // 10 dots a millimetre
        auto page = PrintPage::prepare(t);
        QVERIFY(page);
        const auto still = inkColumns(page->toImage(dpi, false));
        // The text box starts at x = 10 mm, which is pixel 100 at 10 dots a millimetre, so the
        // first ink falls within the next millimetre.
        QVERIFY(still.first >= 100 && still.first < 110);
        t.offset = {5, 0};
        const auto moved = inkColumns(PrintPage::prepare(t)->toImage(dpi, false));
        // An offset of 5 mm at 10 dots a millimetre moves the ink by 50 pixels.
        QCOMPARE(moved.first - still.first, 50);
        // The all-black form covers the sheet on screen only.
        QCOMPARE(qGray(page->toImage(dpi, true).pixel(2, 2)), 0);
        // Pixel (2, 2) lies outside the text box, so without the form it stays white.
        QCOMPARE(qGray(page->toImage(dpi, false).pixel(2, 2)), 255);
    }

    // A short name fits as drawn, while both long names need a changed font or changed flags to
    // fit.
    void longTextWrapsOrShrinksIntoItsBox_data()
    {
        QTest::addColumn<QSizeF>("box"); // millimetres
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("asDrawn");
        QTest::newRow("short name") << QSizeF(60, 6) << "华强电子" << true;
        QTest::newRow("long name, one line")
            << QSizeF(60, 6) << "深圳市华强北电子科技有限公司福田区第一营业部" << false;
        QTest::newRow("long name, two lines")
            << QSizeF(40, 12) << "深圳市华强北电子科技有限公司福田区第一营业部" << false;
    }
    void longTextWrapsOrShrinksIntoItsBox()
    {
        QFETCH(QSizeF, box);
        QFETCH(QString, text);
        QFETCH(bool, asDrawn);
        QImage device(10, 10, QImage::Format_RGB32);
        // The area below is the box scaled by 100, the same factor passed to ObjectPainter::font.
        const QFont font = ObjectPainter::font({{}, 10, false}, 100);
        const int flags = Qt::AlignLeft | Qt::AlignVCenter;
        const QRectF area(QPointF(0, 0), box * 100);
        const auto fit = ObjectPainter::fit(font, flags, area.size(), text, &device);
        const QRectF need = QFontMetricsF(fit.font, &device).boundingRect(area, fit.flags, text);
        // One unit of slack on each side allows for rounding in the measured text.
        QVERIFY2(area.adjusted(-1, -1, 1, 1).contains(need), qPrintable(text));
        // asDrawn is true only when fit returns the font and flags unchanged.
        QCOMPARE(fit.font == font && fit.flags == flags, asDrawn);
    }
};

QTEST_MAIN(TestTemplate)
#include "test_template.moc"
