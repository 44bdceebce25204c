#include "app/shell/focus_navigator.h"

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

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool insideItemView(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView *>(p))
            return true;
    return false;
}

bool keepsOwnKeys(QWidget *w, int key)
{
    if (qobject_cast<QAbstractItemView *>(w))
        return true;
    // Multi-line boxes keep the arrows for moving between their lines.
    if ((qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w)) && !isEnter(key))
        return true;
    if (auto *combo = qobject_cast<QComboBox *>(w);
        combo && (combo->view()->isVisible() || key != Qt::Key_Return))
        return true;
    if (qobject_cast<QAbstractSpinBox *>(w) && !isEnter(key))
        return true;
    // Widgets inside a grid's editor belong to the grid.
    return insideItemView(w);
}

/// Breaks the line in a multi-line box; false for any other widget.
bool insertLineBreak(QWidget *w)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w); plain && !plain->isReadOnly()) {
        plain->insertPlainText(QStringLiteral("\n"));
        return true;
    }
    if (auto *rich = qobject_cast<QTextEdit *>(w); rich && !rich->isReadOnly()) {
        rich->insertPlainText(QStringLiteral("\n"));
        return true;
    }
    return false;
}

void moveFocus(QWidget *w, bool forward)
{
    QWidget *target = w;
    do {
        target = forward ? target->nextInFocusChain() : target->previousInFocusChain();
    } while (target != w &&
             !(target->isVisible() && target->isEnabled() && (target->focusPolicy() & Qt::TabFocus) &&
               !target->focusProxy() && target->window() == w->window()));
    target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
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
    const int k = key->key();
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    // Shift+Enter or Ctrl+Enter is how a line break gets into a multi-line box.
    if (isEnter(k) && (modifiers == Qt::ShiftModifier || modifiers == Qt::ControlModifier))
        return !insideItemView(w) && insertLineBreak(w);
    if (modifiers)
        return false;
    const bool forward = isEnter(k) || k == Qt::Key_Down;
    const bool back = k == Qt::Key_Up;
    if ((!forward && !back) || keepsOwnKeys(w, k))
        return false;
    // A focused command button takes Enter as a press; other buttons (pick-lists, dates, check
    // boxes) pass the focus on like any box.
    if (auto *button = qobject_cast<QPushButton *>(w); button && isEnter(k)) {
        button->click();
        return true;
    }
    moveFocus(w, forward);
    return true;
}

} // namespace velquor
