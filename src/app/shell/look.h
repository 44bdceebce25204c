#pragma once

#include <QLocale>

class QApplication;

namespace velquor {

/// The program's fonts, and either its own skin or the platform's standard look.
void applyFonts(QApplication &app);
void applyLook(QApplication &app, bool standardLook);

/// Qt's own texts (standard buttons, calendars, file and print dialogs) in Chinese, from the
/// translations installed with Qt; false when they are missing.
bool installChineseTranslations(QApplication &app);

/// The locale of calendars: Chinese month and day names, Monday first.
QLocale chineseLocale();

} // namespace velquor
