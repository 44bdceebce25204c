/*
 * Drives CompanyProfileWindow through real key and mouse events on a temporary session, with
 * ScriptedDialogs supplying the message boxes, yes/no answers and chosen files in queue order.
 * Each test shows the window, waits for it to become active, edits through the widgets found by
 * object name or radio text, presses a button, and then checks the stored 销货单位 row and the
 * session's profile. Covers saving with and without an existing row (and the next waybill number
 * taking the new prefix at once), the unsaved-changes question on close, and storing, rejecting
 * and removing the logo.
 */
#include "app/refdata/company_profile_window.h"
#include "core/waybills/numbering.h"
#include "support/scripted_dialogs.h"
#include "support/temp_session.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace velquor;
using namespace Qt::StringLiterals;

namespace {

/// Types `text` key by key into whatever has the focus, as a keyboard or an input method does.
void typeText(const QString &text)
{
    // Each character goes as text with Key_unknown, so the edit receives it as typed input rather
    // than as a key code.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch),
                            Qt::NoModifier);
}

/// Clicks near the left edge, where a check box or radio button has its mark.
void press(QAbstractButton *b)
{
    // x = 8 lands on the indicator; a click elsewhere on a wide button could miss it.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
}

void click(QWidget *window, const QString &name)
{
    auto *b = window->findChild<QAbstractButton *>(name);
    QVERIFY2(b, qPrintable(name));
    press(b);
}

QRadioButton *mode(QWidget *window, const QString &text)
{
    // Radio buttons are found by their caption; nullptr when none matches.
    for (auto *r : window->findChildren<QRadioButton *>())
        if (r->text() == text)
            return r;
    return nullptr;
}

void type(QWidget *window, const char *box, const QString &text)
{
    auto *edit = window->findChild<QLineEdit *>(QString::fromLatin1(box));
    // selectAll makes the typed text replace the box's contents instead of adding to them.
    edit->setFocus();
    edit->selectAll();
    typeText(text);
}

} // namespace

class TestCompanyProfile : public QObject
{
    Q_OBJECT
private slots:
    void saveReachesNumberingAtOnce_data()
    {
        QTest::addColumn<bool>("withRow");
        QTest::newRow("profile row") << true;
        QTest::newRow("no profile row yet") << false;
    }

    void saveReachesNumberingAtOnce()
    {
        QFETCH(bool, withRow);
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        // The mode is set first so the window opens with a known mode; the row is then optionally
        // deleted so the save must create it.
        testing::execOrFail(db, u"UPDATE 销货单位 SET 月天格式 = '每月从1开始'"_s);
        if (!withRow)
            testing::execOrFail(db, u"DELETE FROM 销货单位"_s);
        QVERIFY(t.session->reloadProfile().ok());
        ScriptedDialogs dialogs;
        CompanyProfileWindow window(*t.session, dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // With no row the window has nothing to load, so the monthly mode is not checked.
        QCOMPARE(mode(&window, u"每月从1开始"_s)->isChecked(), withRow);

        type(&window, "DBEdit1", u"环球航空货运代理有限公司"_s);
        type(&window, "zdgs", u"HQ"_s);
        press(mode(&window, u"自定格式"_s));
        click(&window, u"szt"_s);
        click(&window, u"DBCheckBox5"_s);
        click(&window, u"BitBtn2"_s);
        QCOMPARE(dialogs.lastMessage(), u"资料已经保存!"_s);
        QCOMPARE(dialogs.messages.last().caption, u"信息"_s);
        QVERIFY(!window.isEditing());

        QCOMPARE(testing::scalarOrFail(db, u"SELECT COUNT(*) FROM 销货单位"_s).toInt(), 1);
        // The last three flags are concatenated without separators: "11", then 1 when the row
        // already existed and 0 when the save had to create it.
        QCOMPARE(testing::scalarOrFail(
                     db, u"SELECT 中文名称 || '|' || 月天格式 || '|' || 自定格式 || '|' || 标准主题 || "
                         "是否删除 || 是否追加 FROM 销货单位"_s)
                     .toString(),
                 u"环球航空货运代理有限公司|自定格式|HQ|11"_s + (withRow ? u"1"_s : u"0"_s));
        // The next number takes the new prefix without a restart.
        const auto number = RefreshWaybillNumber(*t.session);
        QVERIFY2(number, qPrintable(number.error()));
        QCOMPARE(*number, u"HQ0001"_s);
        QVERIFY(t.session->profile().standardLook());
    }

    void closeQuestion_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes writes") << true;
        QTest::newRow("no discards") << false;
    }

    void closeQuestion()
    {
        QFETCH(bool, yes);
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        ScriptedDialogs dialogs;
        // The single queued answer replies to the close question.
        dialogs.answers.enqueue(yes);
        CompanyProfileWindow window(*t.session, dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        type(&window, "DBEdit3", u"环球"_s);
        press(mode(&window, u"每月从1开始"_s));
        click(&window, u"BitBtn4"_s);
        QCOMPARE(dialogs.questionsAsked, QStringList{u"您修改了这笔记录,要保存吗?"_s});
        QVERIFY(window.isHidden());
        QCOMPARE(testing::scalarOrFail(db, u"SELECT 中文简称 || '|' || 月天格式 FROM 销货单位"_s).toString(),
                 yes ? u"环球|每月从1开始"_s : u"|每天从1开始"_s);
        QCOMPARE(t.session->profile().numberingMode(), yes ? u"每月从1开始"_s : u"每天从1开始"_s);

        // Shown again, the window holds the row as stored, and closing it unchanged asks nothing.
        window.reload();
        window.show();
        QCOMPARE(window.findChild<QLineEdit *>(u"DBEdit3"_s)->text(), yes ? u"环球"_s : QString());
        click(&window, u"BitBtn4"_s);
        // Still one question: after reload nothing has changed, so closing asks nothing.
        QCOMPARE(dialogs.questionsAsked.size(), 1);
    }

    // Any picture Qt reads is stored as PNG; an unreadable file changes nothing; removing empties it.
    void logo()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        // A 40 × 20 BMP tests conversion to PNG; the "broken.png" file holds plain text, so no
        // image reader accepts it.
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString bmp = t.dir.filePath(u"logo.bmp"_s);
        QVERIFY(picture.save(bmp, "BMP"));
        const QString broken = t.dir.filePath(u"broken.png"_s);
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();

        ScriptedDialogs dialogs;
        // The files are given out in order: the first BitBtn5 click gets the BMP and the second
        // gets the broken file.
        dialogs.files.enqueue(bmp);
        dialogs.files.enqueue(broken);
        CompanyProfileWindow window(*t.session, dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *box = window.findChild<QLabel *>(u"gsbz"_s);
        const auto stored = [&] { return testing::scalarOrFail(db, u"SELECT 公司图标 FROM 销货单位"_s); };

        click(&window, u"BitBtn5"_s);
        click(&window, u"BitBtn2"_s);
        QImage back;
        // What is stored is PNG data at the picture's own size, though the source was BMP.
        QVERIFY(back.loadFromData(stored().toByteArray(), "PNG"));
        QCOMPARE(back.size(), QSize(40, 20));
        QVERIFY(!box->pixmap().isNull());

        click(&window, u"BitBtn5"_s);
        // After the unreadable file is refused, saving again still stores the earlier PNG and the
        // label keeps showing it.
        QCOMPARE(dialogs.messages.last().text, u"不能读取图片文件“broken.png”：它不是能识别的图片。"_s);
        click(&window, u"BitBtn2"_s);
        QVERIFY(back.loadFromData(stored().toByteArray(), "PNG"));
        QVERIFY(!box->pixmap().isNull());

        // BitBtn7 clears the label, and the save after it writes NULL to 公司图标.
        click(&window, u"BitBtn7"_s);
        QVERIFY(box->pixmap().isNull());
        click(&window, u"BitBtn2"_s);
        QVERIFY(stored().isNull());
    }
};

QTEST_MAIN(TestCompanyProfile)
#include "test_company_profile.moc"
