/*
 * Builds the drafting page from a HeaderPanel, a GoodsGrid with its footer, the header's charges
 * panel and a toolbar of print commands, and drives the issue of a waybill from the draft. The
 * three issue commands share issue(). It commits pending cell and header edits and saves them,
 * takes a snapshot of the boxes, and lets prepareIssue check it. It then reloads the shipper's
 * lines, optionally previews or prints the form, and has IssueWaybill write the register entry.
 * finishIssue then shows the next number, reloads lines and header and emits issued. The page also
 * keeps the header's weight charge in step with the lines' sums.
 */
#include "app/drafting/drafting_page.h"

#include "app/dialogs/dialogs.h"
#include "app/drafting/goods_grid.h"
#include "app/drafting/header_panel.h"
#include "app/print/waybill_designer.h"
#include "app/register/outcome_report.h"
#include "app/widgets/footer_row.h"
#include "core/drafting/draft_header.h"
#include "core/drafting/draft_lines.h"
#include "core/refdata/pick_lists.h"
#include "core/session/session.h"
#include "core/util/text.h"
#include "core/waybills/numbering.h"
#include "print/waybill_fill.h"
#include "print/waybill_print.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velquor {

DraftingPage::DraftingPage(Session &session, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent), m_session(session), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TabSheet1"));
    m_header = new HeaderPanel(session, dialogs, this);

    auto *goods = new QWidget(this);
    goods->setObjectName(QStringLiteral("Panel4"));
    m_lines = new GoodsGrid(session, dialogs, goods);
    auto *goodsLayout = new QVBoxLayout(goods);
    goodsLayout->setContentsMargins(0, 0, 0, 0);
    goodsLayout->setSpacing(0);
    goodsLayout->addWidget(m_lines, 1);
    goodsLayout->addWidget(m_lines->footer());
    goodsLayout->addWidget(m_header->chargesPanel());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_header->titlePanel());
    layout->addWidget(goods, 1);
    layout->addWidget(buildToolbar());
    // Tab order is set only after every widget exists, since applyTabOrder finds the widgets by
    // object name; the chain ends at the goods grid.
    m_header->applyTabOrder(m_lines);

    // Every change in the lines' sums pushes the line charge total into the header panel, which
    // stores and saves it at once.
    connect(&session.draftLines(), &DraftLines::sumsChanged, this, [this] {
        const DraftLines &lines = m_session.draftLines();
        // While the search shows several shippers' lines, their sum is no shipper's weight charge.
        if (!lines.isSearchView())
            m_header->setWeightCharge(lines.sums().charge);
    });
}

QWidget *DraftingPage::buildToolbar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel3"));
    bar->setFixedHeight(41);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 2, 4, 2);
    auto *showShippers = new QCheckBox(QStringLiteral("显示客户"), bar);
    showShippers->setObjectName(QStringLiteral("xskh"));
    showShippers->setChecked(true);
    connect(showShippers, &QCheckBox::toggled, this, &DraftingPage::showShippersToggled);
    layout->addWidget(showShippers);
    layout->addStretch();
    // The buttons are created from this table and found again by object name below, so a renamed
    // entry here must be renamed in the wire calls too, or findChild comes back empty.
    const QList<QPair<const char *, QString>> commands = {
        {"BitBtn10", QStringLiteral("空运提单直接打印&P")},
        {"SpeedButton1", QStringLiteral("空运提单预览打印&V")},
        {"SpeedButton2", QStringLiteral("以后打印&L")},
        {"SpeedButton4", QStringLiteral("提单打印设置&S")},
    };
    for (const auto &[name, caption] : commands) {
        auto *b = new QPushButton(caption, bar);
        b->setObjectName(QString::fromLatin1(name));
        layout->addWidget(b);
    }
    // wire looks a toolbar button up by its object name and connects its click to a member slot of
    // this page.
    const auto wire = [bar, this](const char *name, void (DraftingPage::*slot)()) {
        connect(bar->findChild<QPushButton *>(QString::fromLatin1(name)), &QPushButton::clicked, this, slot);
    };
    wire("BitBtn10", &DraftingPage::issueDirect);
    wire("SpeedButton1", &DraftingPage::issuePreviewed);
    wire("SpeedButton2", &DraftingPage::issueLater);
    // The settings button opens the waybill designer with the session and dialogs, through a
    // lambda rather than a member slot.
    connect(bar->findChild<QPushButton *>(QStringLiteral("SpeedButton4")), &QPushButton::clicked, this,
            [this] { openWaybillDesigner(m_session, m_dialogs, this); });
    return bar;
}

void DraftingPage::prepare()
{
    m_header->resetDatePickers();
    // ShowPrintDate formats the session's today for the print-date box before the next number is
    // fetched.
    m_header->setPrintDateText(ShowPrintDate(m_session.today()));
    refreshNumber();
}

void DraftingPage::refreshNumber()
{
    // The result carries either the number or an error text; on error the number box keeps its
    // previous text.
    const auto number = RefreshWaybillNumber(m_session);
    if (!number) {
        m_dialogs.error(this, number.error());
        return;
    }
    m_header->setNumberText(*number);
}

DraftSnapshot DraftingPage::snapshot() const
{
    DraftSnapshot draft;
    // The shipper name is read from the box, so the snapshot holds what the user sees.
    draft.shipperName = m_header->boxText(QStringLiteral("客户名称"));
    draft.boxes = m_header->boxTexts();
    // The prepaid and collect boxes are check boxes whose text is "1" or "0"; they are taken out
    // of the text map and carried as the two booleans instead.
    draft.boxes.remove(QStringLiteral("预付"));
    draft.boxes.remove(QStringLiteral("到付"));
    draft.prepaid = m_header->prepaid();
    draft.collect = m_header->collect();
    draft.printDate = m_header->printDateText();
    // The psid comes from the saved header row, not from any box.
    draft.psid = m_session.draftHeader().psid();
    return draft;
}

void DraftingPage::issueLater()
{
    issue(PrintStep::None);
}

void DraftingPage::issuePreviewed()
{
    issue(PrintStep::Preview);
}

void DraftingPage::issueDirect()
{
    issue(PrintStep::Direct);
}

void DraftingPage::issue(PrintStep step)
{
    DraftHeader &header = m_session.draftHeader();
    // Without a loaded header row there is no draft to issue, and every issue command does
    // nothing.
    if (!header.isLoaded())
        return;
    // What is still being typed is saved first, so that the form printed from the saved row and
    // the waybill issued from the boxes agree.
    m_lines->commitPendingEdit();
    // The grid's edit is committed without a result check; a failed header commit or save stops
    // the issue, and the header panel has already shown its error.
    if (!m_header->commitPendingEdit() || !m_header->save())
        return;
    const DraftSnapshot draft = snapshot();
    // prepareIssue works from the snapshot and the number on screen; report shows its outcome and
    // returns false when the issue must stop.
    const IssuePreparation prepared = prepareIssue(m_session, draft, m_header->numberText());
    if (!report(m_dialogs, this, prepared.outcome))
        return;
    // The lines model is loaded for the draft's shipper before any form is printed.
    if (Status st = m_session.draftLines().load(draft.shipperName); !st) {
        m_dialogs.error(this, st.error());
        return;
    }
    // For the two print steps a failed print ends the issue here, before anything is written to
    // the register.
    if (step != PrintStep::None && !printForm(step, prepared))
        return;
    // The issue kind follows the step: None records the waybill as issued for later printing, and
    // both print steps record it as printed.
    const IssueOutcome outcome =
        IssueWaybill(m_session, draft, m_header->numberText(),
                     step == PrintStep::None ? IssueKind::Later : IssueKind::Printed);
    if (!report(m_dialogs, this, outcome.outcome))
        return;
    finishIssue(outcome);
    // Only the not-printed path shows a confirmation box.
    if (step == PrintStep::None)
        m_dialogs.message(this, QStringLiteral("空运单已经保存!"));
}

bool DraftingPage::printForm(PrintStep step, const IssuePreparation &prepared)
{
    // Direct printing uses the date-only style and preview the plain style; the totals are summed
    // from the prepared lines.
    const auto job =
        print::waybillPrintJob(m_session.dataDir(), {prepared.number, m_session.draftHeader().values(),
                                                     prepared.lines, print::waybillTotals(prepared.lines),
                                                     step == PrintStep::Direct ? print::DateStyle::DateOnly
                                                                               : print::DateStyle::Plain,
                                                     prepared.awbNumber});
    if (!job) {
        m_dialogs.error(this, job.error());
        return false;
    }
    // A preview counts as printed as soon as its dialog closes; whether the user printed from it
    // is not checked here.
    if (step == PrintStep::Preview) {
        m_dialogs.previewPrint(this, *job);
        return true;
    }
    // A form that did not reach the printer is not registered as printed.
    const Status printed = m_dialogs.printDirect(*job);
    if (!printed)
        m_dialogs.error(this, printed.error());
    return printed.ok();
}

void DraftingPage::finishIssue(const IssueOutcome &outcome)
{
    // A failed next-number lookup is shown but does not stop the reloads or the issued signal,
    // since the waybill is already written.
    if (outcome.next)
        m_header->setNumberText(*outcome.next);
    else
        m_dialogs.error(this, outcome.next.error());
    if (Status st = m_session.draftLines().reload(); !st)
        m_dialogs.error(this, st.error());
    // The carrier's air waybill number went with the waybill: the draft's box is empty again.
    if (Status st = m_session.draftHeader().reload(); !st)
        m_dialogs.error(this, st.error());
    // Emitted last, with the issued number, after both models have been reloaded.
    emit issued(outcome.number);
}

void DraftingPage::resetDatePickers()
{
    m_header->resetDatePickers();
}

void DraftingPage::followShipper(const QString &name)
{
    m_header->setConsigneeShipper(name);
    // The goods-name list depends on the profile's per-shipper setting. On error the grid keeps
    // its previous names, while the consignee shipper has already changed.
    const auto names = pick_lists::goodsNames(m_session.db(), m_session.profile().goodsPerShipper(), name);
    if (!names) {
        m_dialogs.error(this, names.error());
        return;
    }
    m_lines->setGoodsNames(*names);
}

} // namespace velquor
