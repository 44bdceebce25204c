#pragma once

#include <QColor>
#include <QHash>
#include <QWidget>

class QScrollBar;
class QTableView;

namespace velquor {

/// A footer row under a grid: one text per column (sums, counts), kept under its column while the
/// columns are resized, moved, hidden or scrolled sideways. Place it directly below the view: it
/// carries the view's horizontal scroll bar under the footer, so the footer sits right under the
/// last row as in a grid with a built-in footer.
class FooterRow : public QWidget
{
    Q_OBJECT
public:
    /// Named after the view ("shdgrid" -> "shdgridFooter"), so give the view its name first.
    explicit FooterRow(QTableView *view, QWidget *parent = nullptr);

    /// The text shown under the model column `column`, right-aligned; empty clears it.
    void setText(int column, const QString &text);
    QString text(int column) const { return m_texts.value(column); }
    /// The colour of every footer text (the palette's text colour by default).
    void setTextColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int rowHeight() const;
    void followViewScrollBar();

    QTableView *m_view;
    QScrollBar *m_scroll;
    QHash<int, QString> m_texts;
    QColor m_color;
};

} // namespace velquor
