#pragma once

#include <QToolButton>

#include <functional>

namespace velquor {

/// The narrow drop-down button at the right end of a box: its list is read when it opens, and
/// choosing an entry hands its index and text to `pick`.
class PickButton : public QToolButton
{
    Q_OBJECT
public:
    using Fill = std::function<QStringList()>;
    using Pick = std::function<void(int index, const QString &entry)>;

    PickButton(const QString &objectName, Fill fill, Pick pick, QWidget *parent = nullptr);
    /// Minimum width of the opened list in pixels.
    void setListWidth(int pixels);
    /// Opens the list as a click does and returns the entries shown.
    QStringList entries();
    /// Chooses entry `index` as a click in the list does.
    void choose(int index);

private:
    void refill();
    Fill m_fill;
    Pick m_pick;
    QStringList m_entries;
};

} // namespace velquor
