#pragma once

#include <QColor>
#include <QHash>
#include <QWidget>

class QTableView;

namespace velquor {

/// A footer row under a grid: one text per column (sums, counts), kept under its column while the
/// columns are resized, moved, hidden or scrolled sideways. Place it directly below the view.
class FooterRow : public QWidget
{
    Q_OBJECT
public:
    explicit FooterRow(QTableView *view, QWidget *parent = nullptr);

    /// The text shown under the model column `column`, right-aligned; empty clears it.
    void setText(int column, const QString &text);
    QString text(int column) const { return m_texts.value(column); }
    /// The colour of every footer text (the palette's text colour by default).
    void setTextColor(const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *m_view;
    QHash<int, QString> m_texts;
    QColor m_color;
};

} // namespace velquor
