#include "shell/focus_navigator.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace velquor {
namespace {

const char *propertyName = "velquorFocusNavigation";

bool keepsOwnKeys(QWidget *w, int key)
{
    if (qobject_cast<QAbstractItemView *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w))
        return true;
    if (auto *combo = qobject_cast<QComboBox *>(w); combo && (combo->view()->isVisible() || key != Qt::Key_Return))
        return true;
    if (qobject_cast<QAbstractSpinBox *>(w) && key != Qt::Key_Return && key != Qt::Key_Enter)
        return true;
    // Widgets inside a grid's editor belong to the grid.
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView *>(p))
            return true;
    return false;
}

} // namespace

void FocusNavigator::install(QWidget *window)
{
    static FocusNavigator *shared = nullptr;
    if (!shared) {
        shared = new FocusNavigator(qApp);
        qApp->installEventFilter(shared);
    }
    window->setProperty(propertyName, true);
}

bool FocusNavigator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (!w->hasFocus() || !w->window()->property(propertyName).toBool())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & ~(Qt::KeypadModifier))
        return false;
    const int k = key->key();
    const bool forward = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down;
    const bool back = k == Qt::Key_Up;
    if ((!forward && !back) || keepsOwnKeys(w, k))
        return false;
    // A focused command button takes Enter as a press; other buttons (pick-lists, dates, check
    // boxes) pass the focus on like any box.
    if (auto *button = qobject_cast<QPushButton *>(w); button && k != Qt::Key_Down && k != Qt::Key_Up) {
        button->click();
        return true;
    }
    QWidget *target = w;
    do {
        target = forward ? target->nextInFocusChain() : target->previousInFocusChain();
    } while (target != w && !(target->isVisible() && target->isEnabled() && (target->focusPolicy() & Qt::TabFocus) &&
                              !target->focusProxy() && target->window() == w->window()));
    target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace velquor
