#pragma once

class QWidget;

namespace velquor {

/// A box with its drop-down button glued to its right end, as one widget for a layout.
QWidget *boxWithButton(QWidget *box, QWidget *button, QWidget *parent);

} // namespace velquor
