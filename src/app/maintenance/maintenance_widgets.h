#pragma once

#include "core/maintenance/snapshot.h"

#include <QString>

class QDialog;
class QGridLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace velquor::maintenance_widgets {

/// A read-only path box with its small browse button ("…"), as one widget for a layout.
QWidget *pathBox(QLineEdit *box, QPushButton *browse, QWidget *parent);

/// The run button (F2) and "关闭 Esc" in a row, with their keys working anywhere in `dialog`, and
/// the progress bar in a status line below; returns the widget holding them.
QWidget *buttonsAndProgress(QDialog *dialog, const QString &runCaption, QPushButton *&run,
                            QProgressBar *&progress);

/// A Progress that moves `bar` and repaints it while the copy runs.
maintenance::Progress progressOn(QProgressBar *bar);

} // namespace velquor::maintenance_widgets
