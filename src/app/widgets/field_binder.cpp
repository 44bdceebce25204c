/*
 * Keeps a column-to-widget map plus the binding order, and routes each widget's leave or toggle
 * signal through save(). save() calls the caller's save function unless show() is filling the
 * boxes. Line edits save on editingFinished, plain-text edits on focus loss through an event
 * filter, and check boxes on every toggle. Reads and writes go through one qobject_cast chain per
 * call, so any other widget type reads as empty and ignores writes.
 */
#include "app/widgets/field_binder.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

namespace velquor {
namespace {

/// Runs a function when the watched widget loses the focus.
class FocusOutWatcher : public QObject
{
public:
    FocusOutWatcher(QObject *parent, std::function<void()> onLeave)
        : QObject(parent), m_onLeave(std::move(onLeave))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_onLeave();
        // Returning false lets the focus change go through; the filter only observes it.
        return false;
    }

private:
    std::function<void()> m_onLeave;
};

} // namespace

FieldBinder::FieldBinder(QObject *parent, Save save) : QObject(parent), m_save(std::move(save)) {}

void FieldBinder::add(const QString &column, QWidget *box)
{
    // If a column were bound twice, the map would keep only the second box while m_order listed
    // the column twice.
    Q_ASSERT_X(!m_boxes.contains(column), "FieldBinder", "a column bound twice");
    m_boxes.insert(column, box);
    // QHash has no order, so m_order keeps the binding order for show() and texts().
    m_order.append(column);
}

bool FieldBinder::save(const QString &column, const QString &text)
{
    // A save counts as accepted while show() fills the boxes, or when no save function was given.
    if (m_showing || !m_save)
        return true;
    return m_save(column, text);
}

QLineEdit *FieldBinder::line(const QString &column, QLineEdit *box)
{
    add(column, box);
    // editingFinished comes on Return or when the box loses the focus.
    connect(box, &QLineEdit::editingFinished, this, [this, box, column] { save(column, box->text()); });
    return box;
}

QPlainTextEdit *FieldBinder::rich(const QString &column, QPlainTextEdit *box)
{
    add(column, box);
    // Tab leaves the box instead of typing a tab, so leaving by keyboard also triggers the save.
    box->setTabChangesFocus(true);
    box->installEventFilter(
        new FocusOutWatcher(box, [this, box, column] { save(column, box->toPlainText()); }));
    return box;
}

QCheckBox *FieldBinder::check(const QString &column, QCheckBox *box)
{
    add(column, box);
    connect(box, &QCheckBox::toggled, this,
            [this, column](bool on) { save(column, on ? QStringLiteral("1") : QStringLiteral("0")); });
    return box;
}

void FieldBinder::makeAmountBox(QLineEdit *box)
{
    box->setAlignment(Qt::AlignRight);
    // The pattern limits which characters may be typed, not their order.
    static const QRegularExpression chars(QStringLiteral("[0-9+\\-.eE]*"));
    box->setValidator(new QRegularExpressionValidator(chars, box));
}

QLineEdit *FieldBinder::lineBox(const QString &column) const
{
    return qobject_cast<QLineEdit *>(m_boxes.value(column));
}

QString FieldBinder::columnOf(const QWidget *box) const
{
    // A linear scan of the map; a box that is not bound, or a null one, gives an empty column.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        if (it.value() == box)
            return it.key();
    return {};
}

bool FieldBinder::isCheck(const QString &column) const
{
    return qobject_cast<QCheckBox *>(m_boxes.value(column)) != nullptr;
}

QString FieldBinder::text(const QString &column) const
{
    QWidget *w = m_boxes.value(column);
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    if (auto *rich = qobject_cast<QPlainTextEdit *>(w))
        return rich->toPlainText();
    if (auto *check = qobject_cast<QCheckBox *>(w))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

QHash<QString, QString> FieldBinder::texts() const
{
    QHash<QString, QString> out;
    for (const QString &column : m_order)
        out.insert(column, text(column));
    return out;
}

void FieldBinder::setText(const QString &column, const QString &text)
{
    QWidget *w = m_boxes.value(column);
    if (auto *line = qobject_cast<QLineEdit *>(w))
        line->setText(text);
    else if (auto *rich = qobject_cast<QPlainTextEdit *>(w))
        rich->setPlainText(text);
    else if (auto *check = qobject_cast<QCheckBox *>(w))
        check->setChecked(text.toDouble() != 0);
}

void FieldBinder::show(const std::function<QString(const QString &column)> &textOf)
{
    m_showing = true;
    for (const QString &column : std::as_const(m_order))
        setText(column, textOf(column));
    m_showing = false;
}

bool FieldBinder::write(const QString &column, const QString &text)
{
    setText(column, text);
    return save(column, text);
}

bool FieldBinder::saveFocused()
{
    QWidget *focused = QApplication::focusWidget();
    const QString column = columnOf(focused);
    // A check box saves when toggled; only typed text can still be waiting.
    if (column.isEmpty() || isCheck(column))
        return true;
    return save(column, text(column));
}

void FieldBinder::setReadOnly(const QString &column, bool readOnly)
{
    // Check boxes and other widgets have no read-only mode, so they are disabled instead; an
    // unbound column changes nothing.
    QWidget *w = m_boxes.value(column);
    if (auto *line = qobject_cast<QLineEdit *>(w))
        line->setReadOnly(readOnly);
    else if (auto *rich = qobject_cast<QPlainTextEdit *>(w))
        rich->setReadOnly(readOnly);
    else if (w)
        w->setEnabled(!readOnly);
}

void FieldBinder::setEnabled(bool enabled)
{
    for (QWidget *w : std::as_const(m_boxes))
        w->setEnabled(enabled);
}

} // namespace velquor
