#pragma once

#include <QDialog>
#include <QVariantMap>

class QLabel;
class QLineEdit;
class QSqlRecord;

namespace velquor {

class Dialogs;
class Session;

/// "打印条码" (TtmForm): barcode labels of one goods row. The count entry `fsedit` says how many
/// of the sheet's sixty labels print; "打印条码&P" fills the data folder's label template and
/// shows the print preview, "条码设置&S" opens the designer on that template.
class LabelWindow : public QDialog
{
    Q_OBJECT
public:
    LabelWindow(Session &session, Dialogs &dialogs, QWidget *parent = nullptr);

    /// The goods row the labels are made of (column -> value, as in table `sp`).
    void setGoods(const QVariantMap &goods);
    /// The same from a row of the goods list.
    void setGoods(const QSqlRecord &goods);
    const QVariantMap &goods() const { return m_goods; }

    /// "打印条码&P": checks the count and previews the labels.
    void printLabels();
    /// "条码设置&S"
    void openDesigner();

private:
    void refuse(const QString &message);

    Session &m_session;
    Dialogs &m_dialogs;
    QVariantMap m_goods;
    QLineEdit *m_count = nullptr;
    QLabel *m_goodsLabel = nullptr;
};

} // namespace velquor
