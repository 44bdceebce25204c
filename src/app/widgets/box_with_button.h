#pragma once

class QWidget;

namespace velquor {

/// A box with its drop-down button glued to its right end, as one widget for a layout. F4 or
/// Alt+Down in the box opens the button's list, as a click on the button does.
QWidget *boxWithButton(QWidget *box, QWidget *button, QWidget *parent);

/// Keeps `w` (or the box-with-button that holds it) at most `maxWidth` pixels wide, at the left of
/// its place in the layout, so that wide screens do not stretch short boxes.
void capWidth(QWidget *w, int maxWidth);

/// Opens the list of a drop-down button under `box`, kept on the screen.
void openDropDown(QWidget *button, QWidget *box);

} // namespace velquor
