#pragma once

#include <QHash>
#include <QObject>

class QLineEdit;
class QWidget;

namespace velquor {

class DateButton;
class Dialogs;
class FieldBinder;
class PickButton;
class Session;

/// The boxes of the draft header: the header panel (titlepan) and the charges panel (Panel6),
/// bound to the selected shipper's cust row. A box's value is saved when the focus leaves it.
class HeaderPanel : public QObject
{
    Q_OBJECT
public:
    HeaderPanel(Session &session, Dialogs &dialogs, QWidget *parent);

    QWidget *titlePanel() const { return m_title; }
    QWidget *chargesPanel() const { return m_charges; }

    /// The current text of the box bound to `column` (unsaved typing included).
    QString boxText(const QString &column) const;
    /// Every bound column with its box's text as shown.
    QHash<QString, QString> boxTexts() const;
    bool prepaid() const;
    bool collect() const;
    QString printDateText() const;
    void setPrintDateText(const QString &text);
    void setNumberText(const QString &text);
    QString numberText() const;

    /// Fills the boxes from the draft header row.
    void showRow();
    /// The weight charge follows the goods lines' charge sum.
    void setWeightCharge(double sumOfLineCharges);
    /// The consignee list follows this shipper (set at start-up and by a click on the tree).
    void setConsigneeShipper(const QString &name) { m_consigneeShipper = name; }
    /// Puts today into the four date pickers without touching any text.
    void resetDatePickers();
    /// Puts the boxes into the drafting page's focus order, ending at `next`; call once the panels
    /// are placed (placing a widget resets its place in the order).
    void applyTabOrder(QWidget *next);
    /// Saves what is pending in the header row (entering the goods grid does this).
    bool save();
    /// Saves the text of the box that still has the focus, as leaving it would; false when the
    /// text was refused (the refusal has been shown).
    bool commitPendingEdit();

private:
    /// A line box named `name`, bound to `column` unless that is empty.
    QLineEdit *lineBox(const char *name, const QString &column, QWidget *parent);
    PickButton *pickButton(const char *name, QLineEdit *box, std::function<QStringList()> fill);
    DateButton *dateButton(const char *name, QLineEdit *box);
    void buildTitle();
    void buildCharges();
    /// Saves `column` from its box's text; a text that does not convert is shown and stays.
    bool commit(const QString &column, const QString &text);
    /// The error box; one at a time, however many focus changes it causes.
    void report(const QString &message);
    void applyTotalRule();
    void pickDestination(int index);
    void pickConsignee(int index);

    Session &m_session;
    Dialogs &m_dialogs;
    QWidget *m_title = nullptr;
    QWidget *m_charges = nullptr;
    FieldBinder *m_binder;
    QList<DateButton *> m_datePickers;
    QLineEdit *m_printDate = nullptr;
    QLineEdit *m_number = nullptr;
    QString m_consigneeShipper;
    bool m_applyingTotal = false; // the rule itself writes "0" into empty boxes
    bool m_reporting = false;     // an error box is up
};

} // namespace velquor
