/*
 * Debounces a line edit. A textChanged signal while the box has focus restarts a single-shot timer
 * of quietMs, and the timeout runs the action. A change made without focus runs the action at
 * once, and Enter or leaving the box runs a pending one through flush().
 */
#include "app/widgets/typing_pause.h"

#include <QLineEdit>

namespace velquor {

TypingPause::TypingPause(QLineEdit *box, std::function<void()> action)
    : QObject(box), m_box(box), m_action(std::move(action))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(quietMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_action(); });
    connect(box, &QLineEdit::textChanged, this, &TypingPause::changed);
    connect(box, &QLineEdit::editingFinished, this, &TypingPause::flush);
    connect(box, &QLineEdit::returnPressed, this, &TypingPause::flush);
}

void TypingPause::changed()
{
    if (m_box->hasFocus()) {
        m_timer.start();
        return;
    }
    m_timer.stop();
    m_action();
}

void TypingPause::flush()
{
    // Enter emits both returnPressed and editingFinished. The first flush stops the timer, so the
    // second returns here and the action runs only once.
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    m_action();
}

} // namespace velquor
