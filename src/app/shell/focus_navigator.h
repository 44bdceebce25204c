#pragma once

#include <QObject>

namespace velquor {

/// Enter and Down move the focus to the next control, Up to the previous one, inside the windows
/// that install it. Grids, trees, lists and drop-downs keep their own keys, multi-line boxes their
/// arrows; Shift+Enter or Ctrl+Enter breaks the line in a multi-line box.
class FocusNavigator : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    /// Applies to `window` and every widget inside it.
    static void install(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace velquor
