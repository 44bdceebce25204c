#include "app/drafting/header_panel.h"

#include "app/dialogs/dialogs.h"
#include "app/widgets/box_with_button.h"
#include "app/widgets/date_button.h"
#include "app/widgets/pick_button.h"
#include "core/drafting/charges.h"
#include "core/drafting/draft_header.h"
#include "core/refdata/pick_lists.h"
#include "core/session/session.h"
#include "core/util/number_format.h"
#include "core/util/text.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

namespace velquor {
namespace {

const QString kTotal = QStringLiteral("总金额");
const QString kWeightCharge = QStringLiteral("航空运费");


template <typename T> QStringList orEmpty(const Result<T> &r)
{
    return r ? QStringList(*r) : QStringList();
}

/// Saves a multi-line box when the focus leaves it.
class FocusOutWatcher : public QObject
{
public:
    FocusOutWatcher(QObject *parent, std::function<void()> onLeave) : QObject(parent), m_onLeave(std::move(onLeave)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_onLeave();
        return false;
    }

private:
    std::function<void()> m_onLeave;
};

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

HeaderPanel::HeaderPanel(Session &session, Dialogs &dialogs, QWidget *parent)
    : QObject(parent), m_session(session), m_dialogs(dialogs)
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
    connect(&session.draftHeader(), &DraftHeader::loaded, this, &HeaderPanel::showRow);
}

QLineEdit *HeaderPanel::lineBox(const char *name, const QString &column, QWidget *parent)
{
    auto *box = new QLineEdit(parent ? parent : m_title);
    box->setObjectName(QString::fromLatin1(name));
    if (!column.isEmpty()) {
        m_boxes.insert(column, box);
        connect(box, &QLineEdit::editingFinished, this, [this, box, column] { commit(column, box->text()); });
    }
    return box;
}

QPlainTextEdit *HeaderPanel::richBox(const char *name, const QString &column)
{
    auto *box = new QPlainTextEdit(m_title);
    box->setObjectName(QString::fromLatin1(name));
    box->setTabChangesFocus(true);
    box->installEventFilter(new FocusOutWatcher(box, [this, box, column] { commit(column, box->toPlainText()); }));
    m_boxes.insert(column, box);
    return box;
}

QCheckBox *HeaderPanel::checkBox(const char *name, const QString &column, const QString &text)
{
    auto *box = new QCheckBox(text, m_charges);
    box->setObjectName(QString::fromLatin1(name));
    box->setLayoutDirection(Qt::RightToLeft);
    m_boxes.insert(column, box);
    connect(box, &QCheckBox::toggled, this,
            [this, column](bool on) { commit(column, on ? QStringLiteral("1") : QStringLiteral("0")); });
    return box;
}

PickButton *HeaderPanel::pickButton(const char *name, QLineEdit *box, std::function<QStringList()> fill)
{
    const QString column = m_boxes.key(box);
    return new PickButton(
        QString::fromLatin1(name), std::move(fill),
        [this, box, column](int, const QString &entry) { writeBox(box, column, entry); }, box->parentWidget());
}

DateButton *HeaderPanel::dateButton(const char *name, QLineEdit *box)
{
    auto *button = new DateButton(QString::fromLatin1(name), box->parentWidget());
    const QString column = m_boxes.key(box);
    connect(button, &DateButton::picked, this, [this, box, column](const QDate &d) {
        const QString text = text::formatShortDate(d);
        if (column.isEmpty())
            box->setText(text);
        else
            writeBox(box, column, text);
    });
    m_datePickers.append(button);
    return button;
}

void HeaderPanel::buildTitle()
{
    QWidget *p = m_title;
    auto *sfedit = lineBox("sfedit", QStringLiteral("始发站"));
    auto *mdedit = lineBox("mdedit", QStringLiteral("目的站"));
    m_printDate = lineBox("kpdate", QString());
    m_number = lineBox("shdno", QString());
    m_number->setReadOnly(true);
    auto *custname = lineBox("custname", QStringLiteral("客户名称"));
    custname->setReadOnly(true);
    auto *tdz = lineBox("tdz", QStringLiteral("送货地址"));
    auto *tyb = lineBox("tyb", QStringLiteral("托运人邮编"));
    auto *tdh = lineBox("tdh", QStringLiteral("联系电话"));
    auto *shrname = lineBox("shrname", QStringLiteral("收货人"));
    auto *sdz = lineBox("sdz", QStringLiteral("收货地址"));
    auto *syb = lineBox("syb", QStringLiteral("收货邮编"));
    auto *sdh = lineBox("sdh", QStringLiteral("收货电话"));
    auto *jszysx = richBox("jszysx", QStringLiteral("结算注意事项"));
    auto *yjxyh = richBox("yjxyh", QStringLiteral("运价协议号"));
    auto *dlrmc = lineBox("dlrmc", QStringLiteral("填开代理人"));
    auto *ddzedit = lineBox("ddzedit", QStringLiteral("到达站1"));
    auto *cyr1edit = lineBox("cyr1edit", QStringLiteral("第一承运人"));
    auto *ddz2edit = lineBox("ddz2edit", QStringLiteral("到达站2"));
    auto *cyr2edit = lineBox("cyr2edit", QStringLiteral("承运人2"));
    auto *ddz3edit = lineBox("ddz3edit", QStringLiteral("到达站3"));
    auto *cyr3edit = lineBox("cyr3edit", QStringLiteral("承运人3"));
    auto *hb1edit = lineBox("hb1edit", QStringLiteral("航班1"));
    auto *rq1edit = lineBox("rq1edit", QStringLiteral("日期1"));
    auto *hb2edit = lineBox("hb2edit", QStringLiteral("航班2"));
    auto *rq2edit = lineBox("rq2edit", QStringLiteral("日期2"));
    auto *yssmjz = lineBox("yssmjz", QStringLiteral("运输声明价值"));
    auto *ysbxjz = lineBox("ysbxjz", QStringLiteral("运输保险价值"));
    auto *cyzysx = richBox("cyzysx", QStringLiteral("储运注意事项及其它"));
    for (QPlainTextEdit *rich : {jszysx, yjxyh})
        rich->setFixedHeight(50);
    cyzysx->setFixedHeight(40);

    const auto db = m_session.db();
    auto stations = [db] { return orEmpty(pick_lists::arrivals(db)); };
    auto carriers = [db] { return orEmpty(pick_lists::carriers(db)); };
    auto flights = [db] { return orEmpty(pick_lists::flights(db)); };
    auto *mdz = new PickButton(
        QStringLiteral("mdz"),
        [db] {
            QStringList out;
            if (auto list = pick_lists::destinations(db))
                for (const auto &d : *list)
                    out.append(d.name + QStringLiteral("    ") + d.code);
            return out;
        },
        [this](int i, const QString &) { pickDestination(i); }, p);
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
    auto *kp = dateButton("kp", m_printDate);

    auto *grid = new QGridLayout(p);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    int row = 0;
    grid->addWidget(caption(QStringLiteral("始发站："), p), row, 0);
    grid->addWidget(boxWithButton(sfedit, pickButton("sfz", sfedit, [db] { return orEmpty(pick_lists::origins(db)); }), p),
                    row, 1);
    grid->addWidget(caption(QStringLiteral("目的站："), p), row, 2);
    grid->addWidget(boxWithButton(mdedit, mdz, p), row, 3);
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(boxWithButton(m_printDate, kp, p), 3);
    numberRow->addWidget(caption(QStringLiteral("打印单号："), p));
    numberRow->addWidget(m_number, 3);
    grid->addWidget(caption(QStringLiteral("打印日期："), p), row, 4);
    grid->addLayout(numberRow, row, 5);
    ++row;
    grid->addWidget(caption(QStringLiteral("托运人："), p), row, 0);
    grid->addWidget(custname, row, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("结算注意事项："), p), row, 4, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(jszysx, row, 5, 2, 1);
    ++row;
    grid->addWidget(caption(QStringLiteral("地址："), p), row, 0);
    grid->addWidget(tdz, row, 1, 1, 3);
    ++row;
    grid->addWidget(caption(QStringLiteral("邮编："), p), row, 0);
    grid->addWidget(tyb, row, 1);
    grid->addWidget(caption(QStringLiteral("电话号码："), p), row, 2);
    grid->addWidget(tdh, row, 3);
    grid->addWidget(caption(QStringLiteral("运价协议号："), p), row, 4, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(yjxyh, row, 5, 2, 1);
    ++row;
    grid->addWidget(caption(QStringLiteral("收货人："), p), row, 0);
    grid->addWidget(boxWithButton(shrname, xzshr, p), row, 1, 1, 3);
    ++row;
    grid->addWidget(caption(QStringLiteral("地址："), p), row, 0);
    grid->addWidget(sdz, row, 1, 1, 3);
    auto *agentCaption = caption(QStringLiteral("填开货运单的代理人名称："), p);
    agentCaption->setWordWrap(true);
    agentCaption->setMaximumWidth(96);
    grid->addWidget(agentCaption, row, 4, 2, 1);
    grid->addWidget(dlrmc, row, 5, 2, 1, Qt::AlignVCenter);
    ++row;
    grid->addWidget(caption(QStringLiteral("邮编："), p), row, 0);
    grid->addWidget(syb, row, 1);
    grid->addWidget(caption(QStringLiteral("电话号码："), p), row, 2);
    grid->addWidget(sdh, row, 3);

    // Routing, carriers and flights: one leg per row, as on the form.
    auto pair = [p](QLineEdit *a, QWidget *aButton, QLineEdit *b, QWidget *bButton) {
        auto *w = new QWidget(p);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(3);
        l->addWidget(boxWithButton(a, aButton, p), 1);
        l->addWidget(boxWithButton(b, bButton, p), 1);
        return w;
    };
    const QList<std::tuple<QString, QLineEdit *, const char *, QString, QLineEdit *, const char *>> legs = {
        {QStringLiteral("达到站："), ddzedit, "ddz", QStringLiteral("第一承运人："), cyr1edit, "cyr1"},
        {QStringLiteral("到达站："), ddz2edit, "ddz2", QStringLiteral("承运人："), cyr2edit, "cyr2"},
        {QStringLiteral("到达站："), ddz3edit, "ddz3", QStringLiteral("承运人："), cyr3edit, "cyr3"}};
    for (const auto &[stationLabel, station, stationButton, carrierLabel, carrier, carrierButton] : legs) {
        ++row;
        grid->addWidget(caption(stationLabel, p), row, 0);
        grid->addWidget(boxWithButton(station, pickButton(stationButton, station, stations), p), row, 1);
        grid->addWidget(caption(carrierLabel, p), row, 2);
        grid->addWidget(boxWithButton(carrier, pickButton(carrierButton, carrier, carriers), p), row, 3);
    }
    grid->addWidget(caption(QStringLiteral("航班/日期："), p), row - 2, 4);
    grid->addWidget(pair(hb1edit, pickButton("hb1", hb1edit, flights), rq1edit, dateButton("hbrq1", rq1edit)), row - 2, 5);
    grid->addWidget(caption(QStringLiteral("航班/日期："), p), row - 1, 4);
    grid->addWidget(pair(hb2edit, pickButton("hb2", hb2edit, flights), rq2edit, dateButton("hbrq2", rq2edit)), row - 1, 5);
    auto *values = new QHBoxLayout;
    values->setSpacing(3);
    values->addWidget(yssmjz, 1);
    values->addWidget(caption(QStringLiteral("运输保险价值："), p));
    values->addWidget(ysbxjz, 1);
    grid->addWidget(caption(QStringLiteral("运输声明价值："), p), row, 4);
    grid->addLayout(values, row, 5);

    auto *handling = new QHBoxLayout;
    handling->setSpacing(4);
    handling->addWidget(caption(QStringLiteral("储运注意事项及其它："), p), 0, Qt::AlignTop);
    handling->addWidget(cyzysx, 1);
    grid->addLayout(handling, ++row, 0, 1, 6);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 3);
    m_printDate->setMinimumWidth(110);
    m_number->setMinimumWidth(110);
    // Short values keep short boxes on a wide screen; names, addresses and notes take the rest.
    for (QLineEdit *box : {tyb, syb})
        capWidth(box, 130);
    for (QLineEdit *box : {tdh, sdh})
        capWidth(box, 240);
    for (QLineEdit *box : {sfedit, mdedit, ddzedit, ddz2edit, ddz3edit, cyr1edit, cyr2edit, cyr3edit})
        capWidth(box, 300);
    for (QLineEdit *box : {m_printDate, m_number, yssmjz, ysbxjz})
        capWidth(box, 170);
    for (QLineEdit *box : {hb1edit, hb2edit})
        capWidth(box->parentWidget()->parentWidget(), 400);
    numberRow->addStretch();
    values->addStretch();
}

void HeaderPanel::buildCharges()
{
    QWidget *p = m_charges;
    auto amount = [this, p](const char *name, const QString &column) {
        QLineEdit *box = lineBox(name, column, p);
        box->setAlignment(Qt::AlignRight);
        static const QRegularExpression chars(QStringLiteral("[0-9+\\-.eE]*"));
        box->setValidator(new QRegularExpressionValidator(chars, box));
        connect(box, &QLineEdit::textChanged, this, &HeaderPanel::applyTotalRule);
        return box;
    };
    auto plain = [this, p](const char *name, const QString &column) {
        return lineBox(name, column, p);
    };
    auto *yf = checkBox("yf", QStringLiteral("预付"), QStringLiteral("预付："));
    auto *df = checkBox("df", QStringLiteral("到付"), QStringLiteral("到付："));
    auto *qtfy = amount("qtfy", QStringLiteral("其它费用"));
    auto *hkyf = amount("hkyf", kWeightCharge);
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
    int column = 2;
    for (const auto &[label, box] : QList<QPair<QString, QLineEdit *>>{{QStringLiteral("其它费用："), qtfy},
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
    second->addWidget(boxWithButton(fkedit, pickButton("fk", fkedit, [db] { return orEmpty(pick_lists::paymentMethods(db)); }), p),
                      2);
    second->addWidget(caption(QStringLiteral("填开日期："), p));
    second->addWidget(boxWithButton(tkrqedit, dateButton("tkrq", tkrqedit), p), 2);
    second->addWidget(caption(QStringLiteral("填开地点："), p));
    second->addWidget(
        boxWithButton(tkddedit, pickButton("tkdd", tkddedit, [db] { return orEmpty(pick_lists::placesOfIssue(db)); }), p), 2);
    grid->addLayout(second, 1, 0, 1, column + 1);
    for (QLineEdit *box : {qtfy, hkyf, ryfjh, dmfy, qtfy1, qtfy2, zje, qtyf2mc, fkedit, tkrqedit, tkddedit})
        capWidth(box, 150);
    for (int i = 0; i < second->count(); ++i)
        second->setStretch(i, 0);
    second->addStretch(1);
    grid->setColumnStretch(column, 1);
}

void HeaderPanel::applyTabOrder(QWidget *next)
{
    const QStringList order = {
        "sfedit", "mdedit", "custname", "tdz",    "tyb",     "tdh",    "shrname", "sdz",     "syb",      "sdh",
        "jszysx", "yjxyh",  "dlrmc",    "ddzedit", "cyr1edit", "ddz2edit", "cyr2edit", "ddz3edit", "cyr3edit", "hb1edit",
        "rq1edit", "hb2edit", "rq2edit", "yssmjz", "ysbxjz",  "cyzysx", "kpdate",  "kp",      "shdno",    "ddz",
        "mdz",    "ddz2",   "sfz",      "cyr1",   "cyr2",    "ddz3",   "cyr3",    "hb1",     "hb2",      "hbrq1",
        "hbrq2",  "xzshr",  "yf",       "df",     "qtfy",    "hkyf",   "ryfjh",   "dmfy",    "qtfy1",    "qtyf2mc",
        "qtfy2",  "zje",    "fkedit",   "tkrqedit", "tkddedit", "fk",   "tkdd",    "tkrq"};
    QWidget *previous = nullptr;
    for (const QString &name : order) {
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
    if (m_filling || m_reporting || !header.isLoaded())
        return true;
    Status st = header.setText(column, text);
    if (st)
        st = header.post();
    if (!st)
        report(st.error());
    return st.ok();
}

bool HeaderPanel::commitPendingEdit()
{
    QWidget *focused = QApplication::focusWidget();
    const QString column = focused ? m_boxes.key(focused) : QString();
    if (column.isEmpty())
        return true;
    if (auto *line = qobject_cast<QLineEdit *>(focused))
        return commit(column, line->text());
    if (auto *rich = qobject_cast<QPlainTextEdit *>(focused))
        return commit(column, rich->toPlainText());
    return true;
}

void HeaderPanel::report(const QString &message)
{
    if (m_reporting)
        return;
    m_reporting = true;
    m_dialogs.error(m_title, message);
    m_reporting = false;
}

void HeaderPanel::writeBox(QLineEdit *box, const QString &column, const QString &text)
{
    box->setText(text);
    commit(column, text);
}

void HeaderPanel::pickDestination(int index)
{
    const auto list = pick_lists::destinations(m_session.db());
    if (!list || index < 0 || index >= list->size())
        return;
    const auto &d = list->at(index);
    writeBox(qobject_cast<QLineEdit *>(m_boxes.value(QStringLiteral("目的站"))), QStringLiteral("目的站"), d.name);
    writeBox(qobject_cast<QLineEdit *>(m_boxes.value(QStringLiteral("到达站1"))), QStringLiteral("到达站1"), d.name);
    writeBox(qobject_cast<QLineEdit *>(m_boxes.value(QStringLiteral("到达站2"))), QStringLiteral("到达站2"), d.code);
    m_boxes.value(QStringLiteral("目的站"))->setFocus();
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
    for (const auto &[column, value] : values)
        writeBox(qobject_cast<QLineEdit *>(m_boxes.value(column)), column, value);
}

void HeaderPanel::applyTotalRule()
{
    if (m_applyingTotal)
        return;
    m_applyingTotal = true;
    DraftHeader &header = m_session.draftHeader();
    QStringList texts;
    for (const QString &column : charges::chargeColumns()) {
        auto *box = qobject_cast<QLineEdit *>(m_boxes.value(column));
        if (box->text().isEmpty()) {
            box->setText(QStringLiteral("0"));
            if (!m_filling)
                header.setValue(column, 0.0);
        }
        texts.append(box->text());
    }
    const auto total = charges::total(texts);
    if (total) {
        qobject_cast<QLineEdit *>(m_boxes.value(kTotal))->setText(number::format(*total));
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
    m_filling = true;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        if (auto *line = qobject_cast<QLineEdit *>(it.value()))
            line->setText(header.text(it.key()));
        else if (auto *rich = qobject_cast<QPlainTextEdit *>(it.value()))
            rich->setPlainText(header.text(it.key()));
        else if (auto *check = qobject_cast<QCheckBox *>(it.value()))
            check->setChecked(header.value(it.key()).toInt() != 0);
    }
    m_filling = false;
    for (QWidget *w : std::as_const(m_boxes))
        w->setEnabled(header.isLoaded());
    if (header.isLoaded())
        applyTotalRule();
}

void HeaderPanel::setWeightCharge(double sumOfLineCharges)
{
    DraftHeader &header = m_session.draftHeader();
    if (!header.isLoaded())
        return;
    const double charge = charges::weightCharge(sumOfLineCharges);
    qobject_cast<QLineEdit *>(m_boxes.value(kWeightCharge))->setText(number::format(charge));
    if (header.value(kWeightCharge).toDouble() != charge || header.value(kWeightCharge).isNull())
        header.setValue(kWeightCharge, charge);
    // Computed values are saved at once: nothing the lines change waits for a focus change.
    if (Status st = header.post(); !st)
        report(st.error());
}

void HeaderPanel::resetDatePickers()
{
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
    QWidget *w = m_boxes.value(column);
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    if (auto *rich = qobject_cast<QPlainTextEdit *>(w))
        return rich->toPlainText();
    if (auto *check = qobject_cast<QCheckBox *>(w))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

QHash<QString, QString> HeaderPanel::boxTexts() const
{
    QHash<QString, QString> out;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        out.insert(it.key(), boxText(it.key()));
    return out;
}

bool HeaderPanel::prepaid() const
{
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
