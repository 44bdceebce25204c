#pragma once

#include <QColor>
#include <QStyledItemDelegate>

#include <optional>

namespace velquor {

/// Paints every cell of a register row in the colour of the row's status, the current row
/// included (marked by a frame instead of the highlight); other statuses keep the normal colours.
class StatusRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    /// `statusColumn` is the model column holding 状态.
    StatusRowDelegate(int statusColumn, QObject *parent = nullptr);

    /// The row colour of a status word, if it has one.
    static std::optional<QColor> colourOf(const QString &status);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    int m_statusColumn;
};

} // namespace velquor
