/*
 * Prints barcode labels for one goods row. setGoods() stores the row as a column-to-value map and
 * shows its name and code. printLabels() checks, in order, the typed count, that goods were
 * chosen, and that the default templates are installed in the data folder. It then builds a print
 * job from the label template and passes it to the print preview. openDesigner() opens the
 * template designer on that same label template file.
 */
#include "app/refdata/label_window.h"

#include "app/dialogs/dialogs.h"
#include "app/print/waybill_designer.h"
#include "core/session/session.h"
#include "print/default_templates.h"
#include "print/label_template.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace velquor {
namespace {

// Tells the designer about the label template: two captions, the function that names template
// objects, and a filler that fills a template with sample goods for the designer's preview.
DesignerKind labelDesignerKind()
{
    return {QStringLiteral("条码设置"), QStringLiteral("条码格式"), &print::label_template::objectCaption,
            [](const print::Template &tmpl) {
                return print::label_template::FillLabels(tmpl, print::label_template::sampleGoods());
            }};
}

} // namespace

LabelWindow::LabelWindow(Session &session, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_session(session), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TtmForm"));
    setWindowTitle(QStringLiteral("打印条码"));

    m_count = new QLineEdit(this);
    m_count->setObjectName(QStringLiteral("fsedit"));
    m_count->setMaximumWidth(80);
    auto *countLabel = new QLabel(QStringLiteral("打印条码数量："), this);
    countLabel->setBuddy(m_count);
    auto *guide = new QLabel(
        QStringLiteral(
            "   先选择要打印的商品，每页最多打印 60 个条码,\n\n 根据需要输入 1~60 数字打印条码。\n\n   "),
        this);
    guide->setObjectName(QStringLiteral("guideLabel"));
    m_goodsLabel = new QLabel(this);
    m_goodsLabel->setObjectName(QStringLiteral("goodsLabel"));
    m_goodsLabel->setWordWrap(true);

    auto *printButton = new QPushButton(QStringLiteral("打印条码&P"), this);
    printButton->setObjectName(QStringLiteral("printButton"));
    auto *designButton = new QPushButton(QStringLiteral("条码设置&S"), this);
    designButton->setObjectName(QStringLiteral("designButton"));
    auto *closeButton = new QPushButton(QStringLiteral("关闭 Esc"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    // Auto-default is off, so Enter in the count box does not press a focused button.
    for (QPushButton *b : {printButton, designButton, closeButton})
        b->setAutoDefault(false);
    connect(printButton, &QPushButton::clicked, this, &LabelWindow::printLabels);
    connect(designButton, &QPushButton::clicked, this, &LabelWindow::openDesigner);
    // Close only rejects; there is nothing pending to save in this window.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *countRow = new QHBoxLayout;
    countRow->addWidget(countLabel);
    countRow->addWidget(m_count);
    countRow->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(printButton);
    buttons->addWidget(designButton);
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_goodsLabel);
    layout->addLayout(countRow);
    layout->addWidget(guide);
    layout->addLayout(buttons);
    // An empty map shows the not-chosen text and makes printLabels() refuse until goods are set.
    setGoods(QVariantMap());
}

void LabelWindow::setGoods(const QVariantMap &goods)
{
    m_goods = goods;
    // A missing key gives an empty string, so a row without these columns shows blanks instead of
    // failing.
    const QString code = goods.value(QStringLiteral("商品编号")).toString();
    const QString name = goods.value(QStringLiteral("名称")).toString();
    // Only an empty map counts as no goods; a row with other columns but no name or code still
    // shows the goods text, with blanks.
    m_goodsLabel->setText(goods.isEmpty() ? QStringLiteral("商品：（未选择）")
                                          : QStringLiteral("商品：%1　编号/条码：%2").arg(name, code));
}

// QVariantMap::insert replaces, so if two fields share a name, the later field's value wins.
void LabelWindow::setGoods(const QSqlRecord &goods)
{
    QVariantMap row;
    for (int i = 0; i < goods.count(); ++i)
        row.insert(goods.fieldName(i), goods.value(i));
    setGoods(row);
}

void LabelWindow::refuse(const QString &message)
{
    // After the message, focus returns to the count box with its text selected, so the next
    // keystroke replaces the bad count.
    m_dialogs.message(this, message, QStringLiteral("信息"));
    m_count->setFocus();
    m_count->selectAll();
}

void LabelWindow::printLabels()
{
    // An empty count is asked for before anything else, as the window always did.
    const auto count = print::label_template::parseCount(m_count->text());
    if (!count) {
        refuse(count.error());
        return;
    }
    if (m_goods.isEmpty()) {
        m_dialogs.message(this, QStringLiteral("请先选择要打印的商品。"), QStringLiteral("信息"));
        return;
    }
    // Runs before the job is built from the same data folder; if installing fails, nothing is
    // printed.
    if (Status st = print::installDefaultTemplates(m_session.dataDir()); !st) {
        m_dialogs.error(this, st.error());
        return;
    }
    // Safe to dereference, since the failed parse returned above.
    const auto job = print::label_template::labelPrintJob(m_session.dataDir(), m_goods, *count);
    if (!job) {
        m_dialogs.error(this, job.error());
        return;
    }
    m_dialogs.previewPrint(this, *job);
}

void LabelWindow::openDesigner()
{
    // The designer edits the template file named after the label template with a .json suffix,
    // loaded by label_template::load.
    openTemplateDesigner(m_session, m_dialogs, this, print::label_template::name() + QStringLiteral(".json"),
                         &print::label_template::load, labelDesignerKind());
}

} // namespace velquor
