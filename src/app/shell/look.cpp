/*
 * Sets the program's application-wide font, its widget style with either a custom skin or the
 * style's standard palette, the Chinese translation of Qt's own texts, and the locale used by
 * calendars. The functions are independent and each acts on the QApplication it is given.
 */
#include "app/shell/look.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

namespace velquor {

void applyFonts(QApplication &app)
{
    // Without an explicit family, Han characters fall back to the Japanese face.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    // A pixel size rather than a point size fixes the glyph height in screen pixels, whatever the
    // display's DPI setting.
    font.setPixelSize(14);
    app.setFont(font);
}

void applyLook(QApplication &app, bool standardLook)
{
    // Fusion is set in both branches, so only the palette and style sheet differ between the two
    // looks.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (standardLook) {
        // Resetting the palette and clearing the style sheet undo an earlier skin, so the look can
        // be switched back while the program runs.
        app.setPalette(app.style()->standardPalette());
        app.setStyleSheet(QString());
        return;
    }
    QPalette p = app.style()->standardPalette();
    p.setColor(QPalette::Window, QColor(0xE8, 0xEE, 0xF6));
    p.setColor(QPalette::Button, QColor(0xDD, 0xE6, 0xF2));
    p.setColor(QPalette::Highlight, QColor(0x2F, 0x6E, 0xBA));
    p.setColor(QPalette::AlternateBase, QColor(0xE4, 0xF4, 0xE4));
    app.setPalette(p);
    app.setStyleSheet(QStringLiteral(
        "QPushButton { padding: 4px 10px; border: 1px solid #8aa4c8; border-radius: 3px;"
        "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfdff, stop:1 #d6e2f2); }"
        "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #c3d6f0); }"
        "QPushButton:pressed { background: #b7cbe8; }"
        // An Alt letter shared by several buttons only focuses them in turn: the focus must show.
        "QPushButton:focus { border: 2px solid #2f6eba; padding: 3px 9px; }"
        "QPushButton:disabled { color: #8a8a8a; background: #e6e9ee; border-color: #c0c6cf; }"
        "QTabBar::tab { min-height: 25px; padding: 0 14px; }"
        "QTabBar::tab:selected { background: #ffffff; }"));
}

bool installChineseTranslations(QApplication &app)
{
    // Parented to the application so it lives as long as the translator stays installed.
    auto *translator = new QTranslator(&app);
    // Qt builds file names from the directory, "qtbase", "_" and the locale's UI language names,
    // so a file such as qtbase_zh_CN.qm is looked up in Qt's translations folder.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QApplication::installTranslator(translator);
}

QLocale chineseLocale()
{
    return QLocale(QLocale::Chinese, QLocale::China);
}

} // namespace velquor
