/*
 * Widgets shared by the backup and restore dialogs. pathBox gives a read-only path box with a
 * narrow browse button. buttonsAndProgress gives the run and close row, with F2 and Escape keys,
 * over a progress bar in a status line. progressOn gives a Progress callback that drives a
 * QProgressBar while a copy runs on the GUI thread.
 */
#include "app/maintenance/maintenance_widgets.h"

#include "app/widgets/box_with_button.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

namespace velquor::maintenance_widgets {

QWidget *pathBox(QLineEdit *box, QPushButton *browse, QWidget *parent)
{
    // Read-only, so the path changes only through the browse button.
    box->setReadOnly(true);
    browse->setText(QStringLiteral("..."));
    // The button is as wide as its "..." text plus 20 pixels of padding.
    browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(browse->text()) + 20);
    // The button takes focus from Tab but not from a click, so clicking it leaves focus where it
    // was.
    browse->setFocusPolicy(Qt::TabFocus);
    return boxWithButton(box, browse, parent);
}

QWidget *buttonsAndProgress(QDialog *dialog, const QString &runCaption, QPushButton *&run,
                            QProgressBar *&progress)
{
    auto *area = new QWidget(dialog);
    run = new QPushButton(runCaption, area);
    auto *close = new QPushButton(QStringLiteral("关闭 Esc"), area);
    close->setObjectName(QStringLiteral("closebtn"));
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(run);
    row->addWidget(close);
    progress = new QProgressBar(area);
    progress->setObjectName(QStringLiteral("ProgressBar1"));
    // A 0–1 range at value 0 shows an empty bar; a 0–0 range would make Qt show a busy indicator
    // instead.
    progress->setRange(0, 1);
    progress->setValue(0);
    progress->setTextVisible(false);
    auto *status = new QStatusBar(area);
    status->setSizeGripEnabled(false);
    status->addWidget(progress, 1);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(status);

    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    // The keys work from every box of the dialog, whichever has the focus.
    auto *runKey = new QShortcut(QKeySequence(Qt::Key_F2), dialog);
    runKey->setContext(Qt::WindowShortcut);
    // The key goes through click(), which does nothing while the button is disabled, so F2 cannot
    // start a second run during a copy.
    QObject::connect(runKey, &QShortcut::activated, run, &QPushButton::click);
    auto *closeKey = new QShortcut(QKeySequence(Qt::Key_Escape), dialog);
    closeKey->setContext(Qt::WindowShortcut);
    QObject::connect(closeKey, &QShortcut::activated, close, &QPushButton::click);
    return area;
}

maintenance::Progress progressOn(QProgressBar *bar)
{
    return [bar](int done, int total) {
        // The range is reset on every call from the copy's own total, replacing the estimate the
        // dialog set before starting.
        bar->setRange(0, total);
        bar->setValue(done);
        // The copy runs on this thread; the bar is repainted between its steps.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

} // namespace velquor::maintenance_widgets
