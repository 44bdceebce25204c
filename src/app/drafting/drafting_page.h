#pragma once

#include "core/waybills/issuing.h"

#include <QWidget>

class QCheckBox;
class QPushButton;

namespace velquor {

class Dialogs;
class GoodsGrid;
class HeaderPanel;
class Session;

/// The drafting page "空运资料": header panel, goods grid, charges panel and the print toolbar.
class DraftingPage : public QWidget
{
    Q_OBJECT
public:
    DraftingPage(Session &session, Dialogs &dialogs, QWidget *parent = nullptr);

    HeaderPanel &header() const { return *m_header; }
    GoodsGrid *grid() const { return m_lines; }
    /// Start-up: today's print date in its 年月日 form and today in every date picker.
    void prepare();
    /// The shipper was clicked in the tree: the consignee and goods-name lists follow it.
    void followShipper(const QString &name);
    void resetDatePickers();
    /// Shows the next waybill number (start-up, and after each issue).
    void refreshNumber();
    /// "以后打印&L": issues the draft as not printed.
    void issueLater();
    /// "空运提单预览打印&V" and "空运提单直接打印&P": prints the draft's waybill form, then issues it
    /// as printed. Nothing is issued when the form could not be prepared or printed.
    void issuePreviewed();
    void issueDirect();
    /// The draft as shown: every box's text, the check boxes, the print date and the shipper.
    DraftSnapshot snapshot() const;

signals:
    /// A waybill was written to the register.
    void issued(const QString &number);
    /// "显示客户" was ticked or cleared.
    void showShippersToggled(bool visible);

private:
    QWidget *buildToolbar();
    enum class PrintStep
    {
        None,
        Preview,
        Direct
    };
    void issue(PrintStep step);
    /// Fills the waybill form from the saved draft and prints it; false when nothing was printed.
    bool printForm(PrintStep step, const IssuePreparation &prepared);
    void finishIssue(const IssueOutcome &outcome);

    Session &m_session;
    Dialogs &m_dialogs;
    HeaderPanel *m_header = nullptr;
    GoodsGrid *m_lines = nullptr;
};

} // namespace velquor
