#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QLineEdit;

namespace velquor {

/// Runs an action for a box once typing in it pauses, so a burst of keystrokes costs one query:
/// each keystroke restarts the wait (dropping the query it would have run), Enter or leaving the
/// box runs it at once, and a text set while the box has no focus (a picker, a program) too.
class TypingPause : public QObject
{
    Q_OBJECT
public:
    static constexpr int quietMs = 150;

    TypingPause(QLineEdit *box, std::function<void()> action);
    /// Runs the pending action now, if any.
    void flush();
    bool isPending() const { return m_timer.isActive(); }

private:
    void changed();
    QLineEdit *m_box;
    std::function<void()> m_action;
    QTimer m_timer;
};

} // namespace velquor
