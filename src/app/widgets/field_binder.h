#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace velquor {

/// Binds boxes to the columns of one row (column ↔ box). It shows a row in the boxes, reads what
/// they hold, and, given a save function, saves a column as soon as its box is left (a check box:
/// when it is toggled). Boxes are QLineEdit, QPlainTextEdit or QCheckBox; a check box reads "1"
/// or "0". Nothing is saved while show() fills the boxes.
///
///     FieldBinder binder(this, [&](const QString &column, const QString &text) { ... });
///     binder.line(QStringLiteral("始发站"), new QLineEdit(panel));
///     binder.show([&](const QString &column) { return row.text(column); });
class FieldBinder : public QObject
{
    Q_OBJECT
public:
    /// Saves one column from its box's text; false when it was refused (the box keeps the text).
    using Save = std::function<bool(const QString &column, const QString &text)>;

    /// Without `save` the boxes are only shown and read (a dialog that saves on its own button).
    explicit FieldBinder(QObject *parent, Save save = {});

    QLineEdit *line(const QString &column, QLineEdit *box);
    QPlainTextEdit *rich(const QString &column, QPlainTextEdit *box);
    QCheckBox *check(const QString &column, QCheckBox *box);
    /// Makes `box` an amount box: right-aligned, taking only characters that can form a number.
    static void makeAmountBox(QLineEdit *box);

    /// The box of `column`; null for a column not bound.
    QWidget *box(const QString &column) const { return m_boxes.value(column); }
    QLineEdit *lineBox(const QString &column) const;
    /// The column `box` is bound to; empty for a box not bound.
    QString columnOf(const QWidget *box) const;
    const QStringList &columns() const { return m_order; }
    bool isCheck(const QString &column) const;

    /// The text of the box of `column` as shown (unsaved typing included).
    QString text(const QString &column) const;
    /// Every bound column with its box's text.
    QHash<QString, QString> texts() const;

    /// Shows a row: `textOf` gives each column's text (a check box is ticked for a non-zero number).
    void show(const std::function<QString(const QString &column)> &textOf);
    /// True while show() fills the boxes.
    bool isShowing() const { return m_showing; }
    /// Puts `text` into the box of `column` without saving it.
    void setText(const QString &column, const QString &text);
    /// Puts `text` into the box of `column` and saves it, as if it had been typed and left.
    bool write(const QString &column, const QString &text);
    /// Saves the box that has the focus now (a command given while typing); true when there is none.
    bool saveFocused();

    void setReadOnly(const QString &column, bool readOnly = true);
    void setEnabled(bool enabled);

private:
    void add(const QString &column, QWidget *box);
    bool save(const QString &column, const QString &text);

    Save m_save;
    QHash<QString, QWidget *> m_boxes;
    QStringList m_order;
    bool m_showing = false;
};

} // namespace velquor
