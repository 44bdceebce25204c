/*
 * Builds the draft header's two panels, the title panel (shipper, consignee, route and notes) and
 * the charges panel, and binds each box to a column of the session's DraftHeader through a
 * FieldBinder. Edits flow from the binder into commit(), which sets and posts the value. Each
 * loaded signal flows back through showRow, which fills every bound box and reapplies the total
 * rule. Pick and date buttons write through the binder under their box's column. Charges are kept
 * totalled: a change in an amount box zero-fills empty charges and recomputes the total for the
 * header, and the weight charge is set from the lines' sum, not typed.
 */
#include "app/drafting/header_panel.h"

#include "app/dialogs/dialogs.h"
#include "app/widgets/box_with_button.h"
#include "app/widgets/date_button.h"
#include "app/widgets/field_binder.h"
#include "app/widgets/pick_button.h"
#include "core/drafting/charges.h"
#include "core/drafting/draft_header.h"
#include "core/refdata/pick_lists.h"
#include "core/session/session.h"
#include "core/util/number_format.h"
#include "core/util/text.h"
#include "core/waybills/awb_number.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace velquor {
namespace {

// Column names shared by the total rule, the weight-charge setter and the box lookups.
const QString kTotal = QStringLiteral("总金额");
const QString kWeightCharge = QStringLiteral("航空运费");

template <typename T> QStringList orEmpty(const Result<T> &r)
{
    // A failed pick-list query gives an empty list; its error is dropped.
    return r ? QStringList(*r) : QStringList();
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

/// A box of the header panel: its object name and the cust column it shows.
struct TitleBox
{
    // Object name of the box, and the header column it is bound to.
    const char *name;
    const char *column;
    // Multi-line boxes are built as QPlainTextEdit, all others as QLineEdit.
    bool multiLine = false;
};

const TitleBox titleBoxes[] = {{"sfedit", "始发站"},
                               {"mdedit", "目的站"},
                               {"custname", "客户名称"},
                               {"tdz", "送货地址"},
                               {"tyb", "托运人邮编"},
                               {"tdh", "联系电话"},
                               {"shrname", "收货人"},
                               {"sdz", "收货地址"},
                               {"syb", "收货邮编"},
                               {"sdh", "收货电话"},
                               {"jszysx", "结算注意事项", true},
                               {"yjxyh", "运价协议号", true},
                               {"dlrmc", "填开代理人"},
                               {"ddzedit", "到达站1"},
                               {"cyr1edit", "第一承运人"},
                               {"ddz2edit", "到达站2"},
                               {"cyr2edit", "承运人2"},
                               {"ddz3edit", "到达站3"},
                               {"cyr3edit", "承运人3"},
                               {"hb1edit", "航班1"},
                               {"rq1edit", "日期1"},
                               {"hb2edit", "航班2"},
                               {"rq2edit", "日期2"},
                               {"yssmjz", "运输声明价值"},
                               {"ysbxjz", "运输保险价值"},
                               {"cyzysx", "储运注意事项及其它", true}};

/// Where a caption and the box (with its button) after it sit in the header panel's grid.
struct Placing
{
    const char *caption;
    const char *box;
    int row;
    int column;
    // The spans apply to the box only; the caption always takes the single cell to the box's left.
    int rowSpan = 1;
    int columnSpan = 1;
};

const Placing titlePlacings[] = {{"始发站：", "sfedit", 0, 0},
                                 {"目的站：", "mdedit", 0, 2},
                                 {"托运人：", "custname", 1, 0, 1, 3},
                                 {"结算注意事项：", "jszysx", 1, 4, 2},
                                 {"地址：", "tdz", 2, 0, 1, 3},
                                 {"邮编：", "tyb", 3, 0},
                                 {"电话号码：", "tdh", 3, 2},
                                 {"运价协议号：", "yjxyh", 3, 4, 2},
                                 {"收货人：", "shrname", 4, 0, 1, 3},
                                 {"地址：", "sdz", 5, 0, 1, 3},
                                 {"邮编：", "syb", 6, 0},
                                 {"电话号码：", "sdh", 6, 2},
                                 {"达到站：", "ddzedit", 7, 0},
                                 {"第一承运人：", "cyr1edit", 7, 2},
                                 {"到达站：", "ddz2edit", 8, 0},
                                 {"承运人：", "cyr2edit", 8, 2},
                                 {"到达站：", "ddz3edit", 9, 0},
                                 {"承运人：", "cyr3edit", 9, 2}};

} // namespace

HeaderPanel::HeaderPanel(Session &session, Dialogs &dialogs, QWidget *parent)
    : QObject(parent), m_session(session), m_dialogs(dialogs),
      m_binder(new FieldBinder(
          this, [this](const QString &column, const QString &text) { return commit(column, text); }))
{
    m_title = new QWidget(parent);
    m_title->setObjectName(QStringLiteral("titlepan"));
    m_charges = new QWidget(parent);
    m_charges->setObjectName(QStringLiteral("Panel6"));
    QFont dense = m_title->font();
    dense.setPixelSize(13);
    m_title->setFont(dense);
    m_charges->setFont(dense);
    buildTitle();
    buildCharges();
    // Each load of the header row refills the boxes.
    connect(&session.draftHeader(), &DraftHeader::loaded, this, &HeaderPanel::showRow);
}

QLineEdit *HeaderPanel::lineBox(const char *name, const QString &column, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    // An empty column leaves the box unbound: the print-date and number boxes are built this way
    // and never written to the header.
    return column.isEmpty() ? box : m_binder->line(column, box);
}

PickButton *HeaderPanel::pickButton(const char *name, QLineEdit *box, std::function<QStringList()> fill)
{
    // The column is taken from the box's binding, so the box must be bound before the button is
    // made; the chosen entry is written under that column.
    const QString column = m_binder->columnOf(box);
    return new PickButton(
        QString::fromLatin1(name), std::move(fill),
        [this, column](int, const QString &entry) { m_binder->write(column, entry); }, box->parentWidget());
}

DateButton *HeaderPanel::dateButton(const char *name, QLineEdit *box)
{
    auto *button = new DateButton(QString::fromLatin1(name), box->parentWidget());
    const QString column = m_binder->columnOf(box);
    // An unbound box such as the print date gets the text directly; a bound box is written through
    // the binder.
    connect(button, &DateButton::picked, this, [this, box, column](const QDate &d) {
        const QString text = text::formatShortDate(d);
        if (column.isEmpty())
            box->setText(text);
        else
            m_binder->write(column, text);
    });
    // Every date button is kept so that resetDatePickers can set them all to today.
    m_datePickers.append(button);
    return button;
}

void HeaderPanel::buildTitle()
{
    QWidget *p = m_title;
    // Boxes are kept by object name so that the buttons and the placing table can find them.
    QHash<QString, QWidget *> boxes; // object name -> box
    for (const TitleBox &b : titleBoxes) {
        const QString column = QString::fromUtf8(b.column);
        const QString name = QString::fromLatin1(b.name);
        if (b.multiLine) {
            auto *rich = new QPlainTextEdit(p);
            rich->setObjectName(name);
            boxes.insert(name, m_binder->rich(column, rich));
        } else {
            boxes.insert(name, lineBox(b.name, column, p));
        }
    }
    const auto line = [&boxes](const char *name) {
        // qobject_cast gives null for the multi-line boxes, so only single-line names may be
        // passed.
        return qobject_cast<QLineEdit *>(boxes.value(QString::fromLatin1(name)));
    };
    // The shipper name is shown but cannot be typed; it comes only from the loaded row.
    m_binder->setReadOnly(QStringLiteral("客户名称"));
    for (const char *rich : {"jszysx", "yjxyh"})
        boxes.value(QString::fromLatin1(rich))->setFixedHeight(50);
    boxes.value(QStringLiteral("cyzysx"))->setFixedHeight(40);
    // Print date and number are unbound: the drafting page sets and reads them itself.
    m_printDate = lineBox("kpdate", QString(), p);
    m_number = lineBox("shdno", QString(), p);
    m_number->setReadOnly(true);
    QLineEdit *awb = lineBox("awbedit", awb_number::column, p);
    awb->setPlaceholderText(QStringLiteral("781-12345675"));

    // Each box with a drop-down gets it glued to its right end.
    const auto db = m_session.db();
    // Each fill lambda copies the database handle and runs its query each time it is called.
    auto stations = [db] { return orEmpty(pick_lists::arrivals(db)); };
    auto carriers = [db] { return orEmpty(pick_lists::carriers(db)); };
    auto flights = [db] { return orEmpty(pick_lists::flights(db)); };
    QHash<QString, QWidget *> buttons; // box name -> its button
    // pick finds the box by object name, so it must name a single-line box that is already bound.
    const auto pick = [&](const char *button, const char *box, std::function<QStringList()> fill) {
        buttons.insert(QString::fromLatin1(box), pickButton(button, line(box), std::move(fill)));
    };
    pick("sfz", "sfedit", [db] { return orEmpty(pick_lists::origins(db)); });
    pick("ddz", "ddzedit", stations);
    pick("ddz2", "ddz2edit", stations);
    pick("ddz3", "ddz3edit", stations);
    pick("cyr1", "cyr1edit", carriers);
    pick("cyr2", "cyr2edit", carriers);
    pick("cyr3", "cyr3edit", carriers);
    pick("hb1", "hb1edit", flights);
    pick("hb2", "hb2edit", flights);
    buttons.insert(QStringLiteral("rq1edit"), dateButton("hbrq1", line("rq1edit")));
    buttons.insert(QStringLiteral("rq2edit"), dateButton("hbrq2", line("rq2edit")));
    buttons.insert(QStringLiteral("mdedit"),
                   new PickButton(
                       QStringLiteral("mdz"),
                       [db] {
                           // Destination entries join name and code with four spaces;
                           // pickDestination uses the picked position, not this text, to find the
                           // entry again.
                           QStringList out;
                           if (auto list = pick_lists::destinations(db))
                               for (const auto &d : *list)
                                   out.append(d.name + QStringLiteral("    ") + d.code);
                           return out;
                       },
                       [this](int i, const QString &) { pickDestination(i); }, p));
    // The consignee list is queried for the shipper last given to setConsigneeShipper, read when
    // the list is built rather than at construction.
    auto *xzshr = new PickButton(
        QStringLiteral("xzshr"),
        [this] {
            QStringList out;
            if (auto list = pick_lists::consignees(m_session.db(), m_consigneeShipper))
                for (const auto &c : *list)
                    out.append(c.name);
            return out;
        },
        [this](int i, const QString &) { pickConsignee(i); }, p);
    xzshr->setListWidth(329);
    buttons.insert(QStringLiteral("shrname"), xzshr);
    // A box with a button is wrapped together with it; a box without one is placed as it is.
    const auto boxed = [&](const char *name) {
        const QString key = QString::fromLatin1(name);
        QWidget *button = buttons.value(key);
        return button ? boxWithButton(boxes.value(key), button, p) : boxes.value(key);
    };

    auto *grid = new QGridLayout(p);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    for (const Placing &place : titlePlacings) {
        // A multi-line box spans two rows; its caption stays at the top of the first.
        const Qt::Alignment captionAlignment =
            place.rowSpan > 1 ? Qt::AlignRight | Qt::AlignTop : Qt::Alignment();
        grid->addWidget(caption(QString::fromUtf8(place.caption), p), place.row, place.column,
                        captionAlignment);
        grid->addWidget(boxed(place.box), place.row, place.column + 1, place.rowSpan, place.columnSpan);
    }
    // The print date and number share the first row's last cell.
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(boxWithButton(m_printDate, dateButton("kp", m_printDate), p), 3);
    numberRow->addWidget(caption(QStringLiteral("打印单号："), p));
    numberRow->addWidget(m_number, 3);
    grid->addWidget(caption(QStringLiteral("打印日期："), p), 0, 4);
    grid->addLayout(numberRow, 0, 5);
    auto *agentCaption = caption(QStringLiteral("填开货运单的代理人名称："), p);
    agentCaption->setWordWrap(true);
    agentCaption->setMaximumWidth(96);
    // The agent caption spans rows 5 and 6 and is word-wrapped within 96 pixels; its box spans the
    // same rows beside it.
    grid->addWidget(agentCaption, 5, 4, 2, 1);
    grid->addWidget(boxes.value(QStringLiteral("dlrmc")), 5, 5, 2, 1, Qt::AlignVCenter);
    // Flights and dates beside the legs, one flight per row, as on the form.
    const auto pair = [&](const char *a, const char *b) {
        auto *w = new QWidget(p);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(3);
        l->addWidget(boxed(a), 1);
        l->addWidget(boxed(b), 1);
        return w;
    };
    grid->addWidget(caption(QStringLiteral("航班/日期："), p), 7, 4);
    grid->addWidget(pair("hb1edit", "rq1edit"), 7, 5);
    grid->addWidget(caption(QStringLiteral("航班/日期："), p), 8, 4);
    grid->addWidget(pair("hb2edit", "rq2edit"), 8, 5);
    auto *values = new QHBoxLayout;
    values->setSpacing(3);
    values->addWidget(boxes.value(QStringLiteral("yssmjz")), 1);
    values->addWidget(caption(QStringLiteral("运输保险价值："), p));
    values->addWidget(boxes.value(QStringLiteral("ysbxjz")), 1);
    grid->addWidget(caption(QStringLiteral("运输声明价值："), p), 9, 4);
    grid->addLayout(values, 9, 5);
    auto *handling = new QHBoxLayout;
    handling->setSpacing(4);
    handling->addWidget(caption(QStringLiteral("储运注意事项及其它："), p), 0, Qt::AlignTop);
    handling->addWidget(boxes.value(QStringLiteral("cyzysx")), 1);
    // The carrier's number, beside the handling notes: the form prints it in its top corner.
    handling->addWidget(caption(QStringLiteral("航空运单号："), p), 0, Qt::AlignTop);
    handling->addWidget(awb, 0, Qt::AlignTop);
    // The handling row spans all six grid columns at row 10, below the rows filled from the
    // placing table.
    grid->addLayout(handling, 10, 0, 1, 6);
    // Columns 1, 3 and 5 hold boxes and share the extra width in the ratio 2:2:3; caption columns
    // do not stretch.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 3);
    m_printDate->setMinimumWidth(110);
    m_number->setMinimumWidth(110);
    // Short values keep short boxes on a wide screen; names, addresses and notes take the rest.
    const auto cap = [&line](std::initializer_list<const char *> names, int width) {
        for (const char *name : names)
            capWidth(line(name), width);
    };
    cap({"tyb", "syb"}, 130);
    cap({"tdh", "sdh"}, 240);
    cap({"sfedit", "mdedit", "ddzedit", "ddz2edit", "ddz3edit", "cyr1edit", "cyr2edit", "cyr3edit"}, 300);
    cap({"yssmjz", "ysbxjz"}, 170);
    for (QLineEdit *box : {m_printDate, m_number})
        capWidth(box, 170);
    awb->setMinimumWidth(150);
    capWidth(awb, 170);
    for (const char *name : {"hb1edit", "hb2edit"})
        capWidth(line(name)->parentWidget()->parentWidget(), 400);
    // The stretches are added last, so the capped boxes stay at the left and the spare width goes
    // to the end of these rows.
    numberRow->addStretch();
    values->addStretch();
}

void HeaderPanel::buildCharges()
{
    QWidget *p = m_charges;
    // Every amount box reruns the total rule on any text change, including text the binder sets
    // while showing a row.
    auto amount = [this, p](const char *name, const QString &column) {
        QLineEdit *box = lineBox(name, column, p);
        FieldBinder::makeAmountBox(box);
        connect(box, &QLineEdit::textChanged, this, &HeaderPanel::applyTotalRule);
        return box;
    };
    auto plain = [this, p](const char *name, const QString &column) { return lineBox(name, column, p); };
    const auto check = [this, p](const char *name, const QString &column, const QString &text) {
        auto *box = new QCheckBox(text, p);
        box->setObjectName(QString::fromLatin1(name));
        // Right-to-left puts the caption before the check mark.
        box->setLayoutDirection(Qt::RightToLeft);
        return m_binder->check(column, box);
    };
    auto *yf = check("yf", QStringLiteral("预付"), QStringLiteral("预付："));
    auto *df = check("df", QStringLiteral("到付"), QStringLiteral("到付："));
    auto *qtfy = amount("qtfy", QStringLiteral("其它费用"));
    auto *hkyf = amount("hkyf", kWeightCharge);
    // The weight charge is set only by setWeightCharge, never typed.
    hkyf->setReadOnly(true);
    auto *ryfjh = amount("ryfjh", QStringLiteral("燃油附加费"));
    auto *dmfy = amount("dmfy", QStringLiteral("地面运费"));
    auto *qtfy1 = amount("qtfy1", QStringLiteral("其它1费用"));
    auto *qtyf2mc = plain("qtyf2mc", QStringLiteral("其它2费用名称"));
    connect(qtyf2mc, &QLineEdit::textChanged, this, &HeaderPanel::applyTotalRule);
    auto *qtfy2 = amount("qtfy2", QStringLiteral("其它2费用"));
    auto *zje = plain("zje", kTotal);
    zje->setAlignment(Qt::AlignRight);
    auto *fkedit = plain("fkedit", QStringLiteral("收款方式"));
    auto *tkrqedit = plain("tkrqedit", QStringLiteral("填开日期"));
    auto *tkddedit = plain("tkddedit", QStringLiteral("填开地点"));
    const auto db = m_session.db();

    auto *grid = new QGridLayout(p);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    auto *marks = new QHBoxLayout;
    marks->addWidget(yf);
    marks->addWidget(df);
    grid->addLayout(marks, 0, 0, 1, 2);
    // column counts the grid cells used, two per charge. After the five pairs it is 12: the second
    // row spans 13 cells and column 12 takes the stretch.
    int column = 2;
    for (const auto &[label, box] :
         QList<QPair<QString, QLineEdit *>>{{QStringLiteral("其它费用："), qtfy},
                                            {QStringLiteral("航空运费："), hkyf},
                                            {QStringLiteral("燃油附加费："), ryfjh},
                                            {QStringLiteral("地面运费："), dmfy},
                                            {QStringLiteral("其它费用："), qtfy1}}) {
        grid->addWidget(caption(label, p), 0, column++);
        grid->addWidget(box, 0, column++);
    }
    auto *second = new QHBoxLayout;
    second->setSpacing(3);
    qtyf2mc->setPlaceholderText(QStringLiteral("名称"));
    second->addWidget(caption(QStringLiteral("其它费用2："), p));
    second->addWidget(qtyf2mc, 2);
    second->addWidget(qtfy2, 2);
    second->addWidget(caption(QStringLiteral("总金额："), p));
    second->addWidget(zje, 2);
    second->addWidget(caption(QStringLiteral("付款方式："), p));
    second->addWidget(
        boxWithButton(fkedit,
                      pickButton("fk", fkedit, [db] { return orEmpty(pick_lists::paymentMethods(db)); }), p),
        2);
    second->addWidget(caption(QStringLiteral("填开日期："), p));
    second->addWidget(boxWithButton(tkrqedit, dateButton("tkrq", tkrqedit), p), 2);
    second->addWidget(caption(QStringLiteral("填开地点："), p));
    second->addWidget(
        boxWithButton(tkddedit,
                      pickButton("tkdd", tkddedit, [db] { return orEmpty(pick_lists::placesOfIssue(db)); }),
                      p),
        2);
    grid->addLayout(second, 1, 0, 1, column + 1);
    for (QLineEdit *box : {qtfy, hkyf, ryfjh, dmfy, qtfy1, qtfy2, zje, qtyf2mc, fkedit, tkrqedit, tkddedit})
        capWidth(box, 150);
    // The stretch factors given when the widgets were added are cleared, so only the trailing
    // stretch grows.
    for (int i = 0; i < second->count(); ++i)
        second->setStretch(i, 0);
    second->addStretch(1);
    grid->setColumnStretch(column, 1);
}

void HeaderPanel::applyTabOrder(QWidget *next)
{
    // Each name is looked up in the title panel, then in the charges panel; a name found in
    // neither is skipped, and the chain ends with the given next widget.
    static const char *const order[] = {
        "sfedit",   "mdedit",   "custname", "tdz",     "tyb",     "tdh",     "shrname",  "sdz",
        "syb",      "sdh",      "jszysx",   "yjxyh",   "dlrmc",   "ddzedit", "cyr1edit", "ddz2edit",
        "cyr2edit", "ddz3edit", "cyr3edit", "hb1edit", "rq1edit", "hb2edit", "rq2edit",  "yssmjz",
        "ysbxjz",   "cyzysx",   "awbedit",  "kpdate",  "kp",      "shdno",   "ddz",      "mdz",
        "ddz2",     "sfz",      "cyr1",     "cyr2",    "ddz3",    "cyr3",    "hb1",      "hb2",
        "hbrq1",    "hbrq2",    "xzshr",    "yf",      "df",      "qtfy",    "hkyf",     "ryfjh",
        "dmfy",     "qtfy1",    "qtyf2mc",  "qtfy2",   "zje",     "fkedit",  "tkrqedit", "tkddedit",
        "fk",       "tkdd",     "tkrq"};
    QWidget *previous = nullptr;
    for (const char *objectName : order) {
        const QString name = QLatin1String(objectName);
        QWidget *w = m_title->findChild<QWidget *>(name);
        if (!w)
            w = m_charges->findChild<QWidget *>(name);
        if (!w)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
    QWidget::setTabOrder(previous, next);
}

bool HeaderPanel::commit(const QString &column, const QString &text)
{
    DraftHeader &header = m_session.draftHeader();
    // The error box of the total rule takes the focus from the box it complains about; that
    // focus change is no new edit to report a second time.
    if (m_reporting || !header.isLoaded())
        return true;
    // setText is tried first and post only when it succeeded; either failure is reported and false
    // returned.
    Status st = header.setText(column, text);
    if (st)
        st = header.post();
    if (!st)
        report(st.error());
    else if (column == awb_number::column)
        m_binder->setText(column, header.text(column)); // as stored: with the dash
    return st.ok();
}

bool HeaderPanel::commitPendingEdit()
{
    return m_binder->saveFocused();
}

void HeaderPanel::report(const QString &message)
{
    // A report arriving while an error box is up is dropped; commit checks the same flag.
    if (m_reporting)
        return;
    m_reporting = true;
    m_dialogs.error(m_title, message);
    m_reporting = false;
}

void HeaderPanel::pickDestination(int index)
{
    const auto list = pick_lists::destinations(m_session.db());
    // The list is queried again and the entry found by the picked position; a failed query or an
    // out-of-range position does nothing.
    if (!list || index < 0 || index >= list->size())
        return;
    const auto &d = list->at(index);
    // A destination fills three columns: 目的站 and 到达站1 get the name, and 到达站2 gets the code.
    m_binder->write(QStringLiteral("目的站"), d.name);
    m_binder->write(QStringLiteral("到达站1"), d.name);
    m_binder->write(QStringLiteral("到达站2"), d.code);
    m_binder->box(QStringLiteral("目的站"))->setFocus();
}

void HeaderPanel::pickConsignee(int index)
{
    const auto list = pick_lists::consignees(m_session.db(), m_consigneeShipper);
    if (!list || index < 0 || index >= list->size())
        return;
    const auto &c = list->at(index);
    const QList<QPair<QString, QString>> values = {{QStringLiteral("收货人"), c.name},
                                                   {QStringLiteral("收货地址"), c.address},
                                                   {QStringLiteral("收货邮编"), c.postcode},
                                                   {QStringLiteral("收货电话"), c.phone}};
    // Each consignee value is written through the binder, column by column in the order listed.
    for (const auto &[column, value] : values)
        m_binder->write(column, value);
}

void HeaderPanel::applyTotalRule()
{
    // The guard stops recursion: writing zeros into amount boxes fires their textChanged, which
    // calls back here.
    if (m_applyingTotal)
        return;
    m_applyingTotal = true;
    DraftHeader &header = m_session.draftHeader();
    QStringList texts;
    for (const QString &column : charges::chargeColumns()) {
        QLineEdit *box = m_binder->lineBox(column);
        if (box->text().isEmpty()) {
            box->setText(QStringLiteral("0"));
            // While the binder is showing a loaded row the zero goes to the box only; otherwise
            // the header value is set to 0 as well.
            if (!m_binder->isShowing())
                header.setValue(column, 0.0);
        }
        texts.append(box->text());
    }
    // charges::total receives the box texts in chargeColumns order. On failure the shown total is
    // left unchanged, and the error is reported only after the guard is released.
    const auto total = charges::total(texts);
    if (total) {
        m_binder->setText(kTotal, number::format(*total));
        // Only a changed total is written, and only to a loaded header; this method does not post.
        if (header.isLoaded() && header.value(kTotal).toDouble() != *total)
            header.setValue(kTotal, *total);
    }
    m_applyingTotal = false;
    if (!total)
        report(total.error());
}

void HeaderPanel::showRow()
{
    const DraftHeader &header = m_session.draftHeader();
    m_binder->show([this, &header](const QString &column) {
        // Check-box columns are shown as "1" or "0" from the integer value; any nonzero value
        // counts as ticked.
        if (m_binder->isCheck(column))
            return header.value(column).toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0");
        return header.text(column);
    });
    // Without a loaded row every bound box is disabled, and no total is computed.
    m_binder->setEnabled(header.isLoaded());
    if (header.isLoaded())
        applyTotalRule();
}

void HeaderPanel::setWeightCharge(double sumOfLineCharges)
{
    DraftHeader &header = m_session.draftHeader();
    if (!header.isLoaded())
        return;
    // charges::weightCharge turns the lines' sum into the header's weight charge; the box shows
    // the formatted result.
    const double charge = charges::weightCharge(sumOfLineCharges);
    m_binder->setText(kWeightCharge, number::format(charge));
    // A null stored value is written even when it compares equal, since a null converts to 0.0: a
    // charge of 0 over a null field is still stored.
    if (header.value(kWeightCharge).toDouble() != charge || header.value(kWeightCharge).isNull())
        header.setValue(kWeightCharge, charge);
    // Computed values are saved at once: nothing the lines change waits for a focus change.
    if (Status st = header.post(); !st)
        report(st.error());
}

void HeaderPanel::resetDatePickers()
{
    // Each date button made by dateButton is set to the session's today.
    for (DateButton *b : std::as_const(m_datePickers))
        b->setDate(m_session.today());
}

bool HeaderPanel::save()
{
    const Status st = m_session.draftHeader().post();
    if (!st)
        report(st.error());
    return st.ok();
}

QString HeaderPanel::boxText(const QString &column) const
{
    return m_binder->text(column);
}

QHash<QString, QString> HeaderPanel::boxTexts() const
{
    return m_binder->texts();
}

bool HeaderPanel::prepaid() const
{
    // A check-box column reads back as "1" when ticked, as showRow fills it.
    return boxText(QStringLiteral("预付")) == QLatin1String("1");
}

bool HeaderPanel::collect() const
{
    return boxText(QStringLiteral("到付")) == QLatin1String("1");
}

QString HeaderPanel::printDateText() const
{
    return m_printDate->text();
}

void HeaderPanel::setPrintDateText(const QString &text)
{
    m_printDate->setText(text);
}

void HeaderPanel::setNumberText(const QString &text)
{
    m_number->setText(text);
}

QString HeaderPanel::numberText() const
{
    return m_number->text();
}

} // namespace velquor
