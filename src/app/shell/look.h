#pragma once

class QApplication;

namespace velquor {

/// The program's fonts, and either its own skin or the platform's standard look.
void applyFonts(QApplication &app);
void applyLook(QApplication &app, bool standardLook);

} // namespace velquor
