/*
 * Wraps a box and its drop-down button in one zero-margin row widget, marked by a dynamic property
 * so capWidth() can recognise it and cap the wrapper rather than the box inside. A key filter on
 * the box opens the button's list through openDropDown(), the same path a caller can take
 * directly.
 */
#include "app/widgets/box_with_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QWidget>

namespace velquor {
namespace {

const char *boxWithButtonProperty = "velquorBoxWithButton";

/// F4 or Alt+Down in a box opens the list of the button beside it.
class DropDownKeys : public QObject
{
public:
    // The filter is parented to the box, so it is deleted with it.
    DropDownKeys(QWidget *box, QWidget *button) : QObject(box), m_box(box), m_button(button) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is masked off so that the Down key of the numeric keypad counts too.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool opens = (key->key() == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
                           (key->key() == Qt::Key_Down && modifiers == Qt::AltModifier);
        // Other keys, and any key while the button is disabled, go on to the box.
        if (!opens || !m_button->isEnabled())
            return false;
        openDropDown(m_button, m_box);
        return true;
    }

private:
    QWidget *m_box;
    QWidget *m_button;
};

} // namespace

QWidget *boxWithButton(QWidget *box, QWidget *button, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setProperty(boxWithButtonProperty, true);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(box, 1);
    l->addWidget(button);
    box->installEventFilter(new DropDownKeys(box, button));
    return w;
}

void capWidth(QWidget *w, int maxWidth)
{
    QWidget *parent = w->parentWidget();
    // For a box inside a wrapper, the wrapper is capped and aligned in the outer layout instead.
    if (parent && parent->property(boxWithButtonProperty).toBool()) {
        w = parent;
        parent = w->parentWidget();
    }
    w->setMaximumWidth(maxWidth);
    if (!parent)
        return;
    const auto layouts = parent->findChildren<QLayout *>();
    for (QLayout *l : layouts)
        if (l->setAlignment(w, Qt::AlignLeft | Qt::AlignVCenter))
            return;
}

void openDropDown(QWidget *button, QWidget *box)
{
    auto *tool = qobject_cast<QToolButton *>(button);
    if (!tool)
        return;
    QMenu *menu = tool->menu();
    // A button with no menu is clicked instead, as a mouse click would do.
    if (!menu) {
        tool->click();
        return;
    }
    // The menu keeps itself on the screen; its width is ours to bound.
    const QRect screen = box->screen()->availableGeometry();
    menu->setMaximumWidth(screen.width());
    // The menu pops up at the box's bottom-left corner, in screen coordinates.
    menu->popup(box->mapToGlobal(QPoint(0, box->height())));
}

} // namespace velquor
