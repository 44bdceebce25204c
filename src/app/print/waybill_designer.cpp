/*
 * Edits a print template over a picture of its blank form and manages per-printer calibrations
 * kept in the template's folder. `buildScene` puts one `DesignerItem` per template object into the
 * graphics scene and into `m_items`. `buildPanel` then fills the object list in that same order,
 * so list row i always stands for `m_items[i]`. `m_current` is the object shown in the editors,
 * and `m_updating` stops the list, the scene and the editors from echoing each other's changes.
 * Edits are written into the items, and `currentTemplate` rebuilds a template from them for
 * saving, preview and samples. Calibrations are reloaded from the data folder each time they are
 * needed.
 */
#include "app/print/waybill_designer.h"

#include "app/dialogs/dialogs.h"
#include "app/print/calibration_dialog.h"
#include "app/print/designer_item.h"
#include "core/session/session.h"
#include "print/calibration_sheet.h"
#include "print/default_templates.h"
#include "print/print_page.h"
#include "print/template_file.h"
#include "print/waybill_fill.h"
#include "print/waybill_template.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace velquor {
namespace {

// Entry order matches the rows of the horizontal and vertical alignment combos, so a combo index
// selects its flag directly.
constexpr Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
constexpr Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};

// Makes a millimetre spin box with one decimal place and a step of 0.5.
QDoubleSpinBox *millimetres(const char *name, double low, double high)
{
    auto *spin = new QDoubleSpinBox;
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(low, high);
    spin->setDecimals(1);
    spin->setSingleStep(0.5);
    spin->setSuffix(QStringLiteral(" mm"));
    return spin;
}

QComboBox *alignmentCombo(const char *name, const QStringList &words)
{
    auto *combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(words);
    return combo;
}

// Returns the position of the first flag present in `alignment`, or 0 when none is. For example,
// AlignRight|AlignBottom gives 2 in both `horizontal` and `vertical`.
template <size_t N> int indexOf(const Qt::Alignment (&flags)[N], Qt::Alignment alignment)
{
    for (size_t i = 0; i < N; ++i)
        if (alignment & flags[i])
            return int(i);
    return 0;
}

} // namespace

// The waybill's samples come from `sampleValues()`, whatever template is passed in.
DesignerKind DesignerKind::waybill()
{
    return {QStringLiteral("提单打印设置"), QStringLiteral("提单格式"), &print::waybillObjectCaption,
            [](const print::Template &) { return print::waybill_template::sampleValues(); }};
}

// `m_dataDir` is the folder of the template file, where calibrations are loaded and stored. It is
// built from `m_path`, which is declared before it and so is set first.
WaybillDesigner::WaybillDesigner(print::Template tmpl, QString path, Dialogs &dialogs, QWidget *parent,
                                 DesignerKind kind)
    : QDialog(parent), m_kind(std::move(kind)), m_template(std::move(tmpl)), m_path(std::move(path)),
      m_dataDir(QFileInfo(m_path).absolutePath()), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("WaybillDesigner"));
    setWindowTitle(m_kind.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene);
    m_view->setObjectName(QStringLiteral("sheet"));
    m_view->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    m_view->setDragMode(QGraphicsView::RubberBandDrag);
    m_view->setBackgroundBrush(QColor(0x9a, 0xa4, 0xb0));
    // The viewport is watched for resize and show, so the page can be refitted; the view itself is
    // watched for arrow keys.
    m_view->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
    // The scene must exist before the panel, because the object list is filled from `m_items`.
    buildScene();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(buildPanel());
    // Connected after both sides are built, so building them fires no syncing.
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &WaybillDesigner::syncListFromScene);
    resize(1280, 760);
    // With no current object this only disables the object box.
    showCurrent();
    // Offers the system's printers and selects the default one.
    setPrinters(QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName());
}

WaybillDesigner::~WaybillDesigner()
{
    // The scene deselects its items as it deletes them; nothing here may listen by then.
    disconnect(m_scene, nullptr, this, nullptr);
}

QWidget *WaybillDesigner::buildPanel()
{
    auto *panel = new QWidget;
    // A fixed width keeps the sheet view as the only part that grows with the window.
    panel->setFixedWidth(300);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("打印对象（可多选）：")));
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("objectList"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows are added in `m_items` order. Both sync functions index `m_items` by list row and rely
    // on this order.
    for (const DesignerItem *item : std::as_const(m_items)) {
        const QString name = item->object().name;
        const QString caption = captionOf(name);
        // When an object has a caption, it follows the name after a full-width space; otherwise
        // only the name is shown.
        m_list->addItem(caption.isEmpty() ? name : QStringLiteral("%1　%2").arg(name, caption));
    }
    connect(m_list, &QListWidget::itemSelectionChanged, this, &WaybillDesigner::syncSceneFromList);
    column->addWidget(m_list, 1);
    column->addWidget(buildObjectBox());
    column->addWidget(buildOffsetBox());
    column->addWidget(buildCalibrationBox());

    auto *samples = new QCheckBox(QStringLiteral("显示示例数据"));
    samples->setObjectName(QStringLiteral("sampleCheck"));
    samples->setChecked(true);
    connect(samples, &QCheckBox::toggled, this, &WaybillDesigner::setShowSamples);
    column->addWidget(samples);

    auto *buttons = new QHBoxLayout;
    auto button = [&](const QString &text, const char *name, auto slot) {
        auto *b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false); // Enter in a spin box must not press a button
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(QStringLiteral("预览(&V)"), "previewButton", &WaybillDesigner::preview);
    button(QStringLiteral("保存(&S)"), "saveButton", &WaybillDesigner::save);
    // Close goes through `reject`, which offers to save unsaved changes.
    button(QStringLiteral("关闭(&C)"), "closeButton", &WaybillDesigner::reject);
    column->addLayout(buttons);
    return panel;
}

QWidget *WaybillDesigner::buildObjectBox()
{
    auto *box = new QGroupBox(QStringLiteral("对象"));
    m_objectBox = box;
    auto *form = new QFormLayout(box);
    // Position may be slightly negative, down to -100 mm. Width and height cannot go below 2 mm.
    m_x = millimetres("xSpin", -100, 1000);
    m_y = millimetres("ySpin", -100, 1000);
    m_w = millimetres("wSpin", 2, 1000);
    m_h = millimetres("hSpin", 2, 1000);
    auto *position = new QHBoxLayout;
    position->addWidget(m_x);
    position->addWidget(m_y);
    auto *size = new QHBoxLayout;
    size->addWidget(m_w);
    size->addWidget(m_h);
    form->addRow(QStringLiteral("左、上："), position);
    form->addRow(QStringLiteral("宽、高："), size);
    // `showCurrent` fills these boxes while `m_updating` is set, so `applyGeometry` ignores those
    // programmatic changes.
    for (QDoubleSpinBox *spin : {m_x, m_y, m_w, m_h})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &WaybillDesigner::applyGeometry);

    m_family = new QFontComboBox;
    m_family->setObjectName(QStringLiteral("fontCombo"));
    // Lists only fonts that support Simplified Chinese.
    m_family->setWritingSystem(QFontDatabase::SimplifiedChinese);
    m_size = new QDoubleSpinBox;
    m_size->setObjectName(QStringLiteral("sizeSpin"));
    m_size->setRange(4, 72);
    m_size->setDecimals(1);
    m_size->setSingleStep(0.5);
    m_size->setSuffix(QStringLiteral(" 磅"));
    m_bold = new QCheckBox(QStringLiteral("粗体"));
    m_bold->setObjectName(QStringLiteral("boldCheck"));
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_size);
    sizeRow->addWidget(m_bold);
    form->addRow(QStringLiteral("字体："), m_family);
    form->addRow(QStringLiteral("字号："), sizeRow);
    m_halign = alignmentCombo("halignCombo",
                              {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    m_valign = alignmentCombo("valignCombo",
                              {QStringLiteral("靠上"), QStringLiteral("居中"), QStringLiteral("靠下")});
    auto *alignRow = new QHBoxLayout;
    alignRow->addWidget(m_halign);
    alignRow->addWidget(m_valign);
    form->addRow(QStringLiteral("对齐："), alignRow);
    m_wrap = new QCheckBox(QStringLiteral("自动换行"));
    m_wrap->setObjectName(QStringLiteral("wrapCheck"));
    form->addRow(QString(), m_wrap);
    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("textEdit"));
    m_text->setPlaceholderText(QStringLiteral("未填写时打印的文字"));
    form->addRow(QStringLiteral("默认文字："), m_text);

    connect(m_family, &QFontComboBox::currentFontChanged, this, &WaybillDesigner::applyStyle);
    connect(m_size, &QDoubleSpinBox::valueChanged, this, &WaybillDesigner::applyStyle);
    connect(m_bold, &QCheckBox::toggled, this, &WaybillDesigner::applyStyle);
    connect(m_wrap, &QCheckBox::toggled, this, &WaybillDesigner::applyStyle);
    connect(m_halign, &QComboBox::currentIndexChanged, this, &WaybillDesigner::applyStyle);
    connect(m_valign, &QComboBox::currentIndexChanged, this, &WaybillDesigner::applyStyle);
    // `textEdited` fires only on user typing, not on `setText` in `showCurrent`; the other signals
    // rely on `m_updating` instead.
    connect(m_text, &QLineEdit::textEdited, this, &WaybillDesigner::applyStyle);
    return box;
}

QWidget *WaybillDesigner::buildOffsetBox()
{
    auto *box = new QGroupBox(QStringLiteral("模板整体偏移（各打印机通用）"));
    auto *form = new QFormLayout(box);
    m_offsetX = millimetres("offsetXSpin", -50, 50);
    m_offsetY = millimetres("offsetYSpin", -50, 50);
    // The values are set before the signals are connected, so opening the designer does not mark
    // it modified.
    m_offsetX->setValue(m_template.offset.x());
    m_offsetY->setValue(m_template.offset.y());
    form->addRow(QStringLiteral("向右："), m_offsetX);
    form->addRow(QStringLiteral("向下："), m_offsetY);
    connect(m_offsetX, &QDoubleSpinBox::valueChanged, this, &WaybillDesigner::applyOffset);
    connect(m_offsetY, &QDoubleSpinBox::valueChanged, this, &WaybillDesigner::applyOffset);
    return box;
}

QWidget *WaybillDesigner::buildCalibrationBox()
{
    auto *box = new QGroupBox(QStringLiteral("打印机校准"));
    box->setObjectName(QStringLiteral("calibrationBox"));
    auto *column = new QVBoxLayout(box);
    m_printer = new QComboBox;
    m_printer->setObjectName(QStringLiteral("printerCombo"));
    // Connected before `setPrinters` fills the combo, so adding items also refreshes the
    // calibration line.
    connect(m_printer, &QComboBox::currentIndexChanged, this, &WaybillDesigner::showPrinterCalibration);
    m_printerCalibration = new QLabel;
    m_printerCalibration->setObjectName(QStringLiteral("printerCalibrationLabel"));
    m_printerCalibration->setWordWrap(true);
    m_calibrationButtons = new QWidget;
    auto *buttons = new QHBoxLayout(m_calibrationButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const QString &text, const char *name, auto slot) {
        auto *b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(QStringLiteral("打印校准页"), "calibrationSheetButton", &WaybillDesigner::printCalibrationSheet);
    button(QStringLiteral("输入测量值…"), "readingsButton", &WaybillDesigner::enterReadings);
    column->addWidget(m_printer);
    column->addWidget(m_printerCalibration);
    column->addWidget(m_calibrationButtons);
    return box;
}

void WaybillDesigner::setPrinters(const QStringList &printers, const QString &current)
{
    m_printer->clear();
    m_printer->addItems(printers);
    // A current printer that is not in the list gives -1, which is clamped to the first row.
    m_printer->setCurrentIndex(qMax(0, int(printers.indexOf(current))));
    showPrinterCalibration();
}

void WaybillDesigner::showPrinterCalibration()
{
    const QString printer = m_printer->currentText();
    // With no printer the sheet and readings buttons are disabled, so neither can run with an
    // empty name.
    m_calibrationButtons->setEnabled(!printer.isEmpty());
    if (printer.isEmpty()) {
        m_printerCalibration->setText(QStringLiteral("没有打印机。"));
        return;
    }
    // Reloaded on each refresh, so a calibration stored meanwhile shows at once. A load error is
    // shown in the label.
    const auto calibrations = print::PrinterCalibrations::load(m_dataDir);
    if (!calibrations)
        m_printerCalibration->setText(calibrations.error());
    else if (!calibrations->has(printer))
        m_printerCalibration->setText(QStringLiteral("未校准，按模板位置打印。"));
    else
        m_printerCalibration->setText(
            QStringLiteral("在用：%1").arg(calibrations->forPrinter(printer).describe()));
}

void WaybillDesigner::printCalibrationSheet()
{
    const auto calibrations = print::PrinterCalibrations::load(m_dataDir);
    if (!calibrations) {
        m_dialogs.error(this, calibrations.error());
        return;
    }
    const Status printed = m_dialogs.printDirect(
        print::calibrationSheet(m_template.pageLayout(), m_printer->currentText(), *calibrations));
    if (!printed)
        m_dialogs.error(this, printed.error());
}

void WaybillDesigner::enterReadings()
{
    const QString printer = m_printer->currentText();
    const auto calibrations = print::PrinterCalibrations::load(m_dataDir);
    if (!calibrations) {
        m_dialogs.error(this, calibrations.error());
        return;
    }
    // The dialog starts from the printer's present calibration and the template's page size.
    CalibrationDialog dialog(printer, calibrations->forPrinter(printer), m_template.pageSize(), this);
    if (m_dialogs.exec(&dialog) != QDialog::Accepted)
        return;
    const auto calibration = dialog.calibration();
    // An accepted dialog that yields no calibration stores nothing and says nothing.
    if (!calibration)
        return;
    if (Status st = print::PrinterCalibrations::store(m_dataDir, printer, *calibration); !st) {
        m_dialogs.error(this, st.error());
        return;
    }
    // After storing, the label is refreshed, the user is told, and the sheet is printed again with
    // the new calibration for checking.
    showPrinterCalibration();
    m_dialogs.message(
        this,
        QStringLiteral("打印机“%1”的校准已保存：%2\n\n现在再打印一张校准页，请核对十字是否落在标注的位置。")
            .arg(printer, calibration->describe()),
        QStringLiteral("信息"), Dialogs::Icon::Information);
    printCalibrationSheet();
}

void WaybillDesigner::buildScene()
{
    // The page rectangle, with its origin at the top left, has the template's page size.
    const QRectF page(QPointF(0, 0), m_template.pageSize());
    // A margin of 6 on the left, right and bottom and 10 on top, which leaves room for the note
    // placed at y = -8.
    m_scene->setSceneRect(page.adjusted(-6, -10, 6, 6));
    // A translucent copy shifted by 1 under the white page acts as its shadow.
    m_scene->addRect(page.translated(1, 1), Qt::NoPen, QColor(0, 0, 0, 60));
    m_scene->addRect(page, Qt::NoPen, Qt::white);
    const print::FormPicture picture = print::loadFormPicture(m_template);
    if (!picture.note.isEmpty()) {
        auto *note = m_scene->addSimpleText(picture.note);
        note->setBrush(Qt::darkRed);
        // Scaled down to suit the scene's page units.
        note->setScale(0.35);
        note->setPos(0, -8);
    }
    const QPixmap form = QPixmap::fromImage(picture.image);
    if (!form.isNull()) {
        auto *picture = m_scene->addPixmap(form);
        picture->setTransformationMode(Qt::SmoothTransformation);
        // Stretches the image to the page on each axis. For example, a 2480-pixel-wide image on a
        // page 210 wide is scaled by 210/2480, about 0.085.
        picture->setTransform(
            QTransform::fromScale(page.width() / form.width(), page.height() / form.height()));
    }
    const QMap<QString, QString> samples = m_kind.samples(m_template);
    for (const print::TemplateObject &o : std::as_const(m_template.objects)) {
        // Each item gets the template's offset, so it is drawn where it will print.
        auto *item = new DesignerItem(o, m_template.offset);
        item->setSample(samples.value(o.name));
        // Any change made on the sheet marks the template modified; the editors are refreshed only
        // when the changed item is the current one.
        item->onChanged = [this](DesignerItem *changed) {
            if (changed == m_current)
                showCurrent();
            markModified();
        };
        m_scene->addItem(item);
        m_items.append(item);
    }
}

void WaybillDesigner::fitView()
{
    m_view->fitInView(m_scene->sceneRect(), Qt::KeepAspectRatio);
}

bool WaybillDesigner::eventFilter(QObject *watched, QEvent *event)
{
    // Refits on resize and on the first show, so the whole page stays visible.
    if (watched == m_view->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fitView();
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        // Arrow keys nudge the chosen objects by 0.1 mm, with Shift by 1 mm.
        auto *key = static_cast<QKeyEvent *>(event);
        const double step = key->modifiers() & Qt::ShiftModifier ? 1 : 0.1;
        QPointF delta;
        switch (key->key()) {
        case Qt::Key_Left:
            delta = {-step, 0};
            break;
        case Qt::Key_Right:
            delta = {step, 0};
            break;
        case Qt::Key_Up:
            delta = {0, -step};
            break;
        case Qt::Key_Down:
            delta = {0, step};
            break;
        default:
            // Other keys go to the view as usual.
            return QDialog::eventFilter(watched, event);
        }
        for (DesignerItem *item : selectedItems())
            item->nudge(delta);
        // The arrow key is consumed, so the view does not also scroll.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QList<DesignerItem *> WaybillDesigner::selectedItems() const
{
    QList<DesignerItem *> out;
    for (DesignerItem *item : m_items)
        if (item->isSelected())
            out.append(item);
    return out;
}

void WaybillDesigner::syncListFromScene()
{
    if (m_updating)
        return;
    m_updating = true;
    const QList<DesignerItem *> chosen = selectedItems();
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setSelected(chosen.contains(m_items[row]));
    // The current object is kept while it stays selected; otherwise the first selected object, or
    // none, takes its place.
    if (!chosen.contains(m_current))
        m_current = chosen.isEmpty() ? nullptr : chosen.first();
    if (m_current)
        m_list->scrollToItem(m_list->item(int(m_items.indexOf(m_current))));
    // Cleared before `showCurrent`, which sets and restores the flag itself.
    m_updating = false;
    showCurrent();
}

void WaybillDesigner::syncSceneFromList()
{
    if (m_updating)
        return;
    m_updating = true;
    for (int row = 0; row < m_list->count(); ++row)
        m_items[row]->setSelected(m_list->item(row)->isSelected());
    // The list's current row wins if it is selected. Otherwise the first selected object becomes
    // current, and with no selection there is none.
    QListWidgetItem *current = m_list->currentItem();
    m_current = current && current->isSelected() ? m_items[m_list->row(current)] : nullptr;
    if (!m_current && !selectedItems().isEmpty())
        m_current = selectedItems().first();
    if (m_current)
        m_view->ensureVisible(m_current);
    m_updating = false;
    showCurrent();
}

void WaybillDesigner::showCurrent()
{
    m_objectBox->setEnabled(m_current != nullptr);
    if (!m_current)
        return;
    // The previous flag is restored rather than cleared, so a call made during a sync leaves the
    // guard as it found it.
    const bool wasUpdating = m_updating;
    m_updating = true;
    const print::TemplateObject &o = m_current->object();
    m_objectBox->setTitle(QStringLiteral("对象 %1 %2").arg(o.name, captionOf(o.name)));
    m_x->setValue(o.box.x());
    m_y->setValue(o.box.y());
    m_w->setValue(o.box.width());
    m_h->setValue(o.box.height());
    m_family->setCurrentFont(QFont(o.font.family));
    m_size->setValue(o.font.pointSize);
    m_bold->setChecked(o.font.bold);
    // Each combo shows the first matching flag of its kind, or row 0 when there is none.
    m_halign->setCurrentIndex(indexOf(horizontal, o.alignment));
    m_valign->setCurrentIndex(indexOf(vertical, o.alignment));
    m_wrap->setChecked(o.wordWrap);
    m_text->setText(o.text);
    m_updating = wasUpdating;
}

void WaybillDesigner::applyGeometry()
{
    // Ignores values written by `showCurrent` and changes made while no object is current.
    if (m_updating || !m_current)
        return;
    print::TemplateObject o = m_current->object();
    // Geometry goes only to the current object, unlike style, which goes to every chosen object.
    o.box = QRectF(m_x->value(), m_y->value(), m_w->value(), m_h->value());
    m_current->setObject(o);
    markModified();
}

void WaybillDesigner::applyStyle()
{
    if (m_updating || !m_current)
        return;
    // Font and alignment go to every chosen object, so a column is restyled in one step.
    QList<DesignerItem *> targets = selectedItems();
    // The current object is styled even when it is not selected.
    if (!targets.contains(m_current))
        targets.append(m_current);
    for (DesignerItem *item : targets) {
        print::TemplateObject o = item->object();
        o.font = {m_family->currentFont().family(), m_size->value(), m_bold->isChecked()};
        // Each combo index is looked up in its flag table, and the two results are combined.
        o.alignment = horizontal[m_halign->currentIndex()] | vertical[m_valign->currentIndex()];
        o.wordWrap = m_wrap->isChecked();
        // Default text is per object, so only the current one gets the typed text.
        if (item == m_current)
            o.text = m_text->text();
        item->setObject(o);
    }
    // A sample made from the object's own text (a label's {列名}) follows the text typed.
    if (m_showSamples)
        m_current->setSample(m_kind.samples(currentTemplate()).value(m_current->object().name));
    markModified();
}

void WaybillDesigner::applyOffset()
{
    // Not guarded by `m_updating`. Each change moves every item and marks the template modified.
    m_template.offset = QPointF(m_offsetX->value(), m_offsetY->value());
    for (DesignerItem *item : std::as_const(m_items))
        item->setOffset(m_template.offset);
    markModified();
}

QString WaybillDesigner::captionOf(const QString &objectName) const
{
    // Without a caption function every caption is empty.
    return m_kind.caption ? m_kind.caption(objectName) : QString();
}

void WaybillDesigner::setShowSamples(bool on)
{
    m_showSamples = on;
    // Samples are computed from the edited template, so they follow the edits made so far.
    const QMap<QString, QString> samples = on ? m_kind.samples(currentTemplate()) : QMap<QString, QString>();
    for (DesignerItem *item : std::as_const(m_items))
        item->setSample(on ? samples.value(item->object().name) : QString());
}

void WaybillDesigner::markModified()
{
    m_modified = true;
    // The asterisk marks unsaved changes; `save` removes it.
    setWindowTitle(m_kind.title + QStringLiteral(" *"));
}

print::Template WaybillDesigner::currentTemplate() const
{
    // Keeps every template setting, but replaces the objects with the items' present state, in
    // item order.
    print::Template t = m_template;
    t.objects.clear();
    for (const DesignerItem *item : m_items)
        t.objects.append(item->object());
    return t;
}

bool WaybillDesigner::save()
{
    // On failure the template stays marked modified, and false tells `reject` to keep the dialog
    // open.
    if (Status st = print::saveTemplate(currentTemplate(), m_path); !st) {
        m_dialogs.error(this, st.error());
        return false;
    }
    m_modified = false;
    setWindowTitle(m_kind.title);
    m_dialogs.message(this, m_kind.formatName + QStringLiteral("已保存!"), QStringLiteral("信息"),
                      Dialogs::Icon::Information);
    return true;
}

void WaybillDesigner::preview()
{
    print::Template t = currentTemplate();
    // The samples are filled into a copy, so the edited template keeps its own texts.
    if (Status st = print::applyValues(t, m_kind.samples(t)); !st) {
        m_dialogs.error(this, st.error());
        return;
    }
    auto page = print::PrintPage::prepare(t);
    if (!page) {
        m_dialogs.error(this, page.error());
        return;
    }
    const auto calibrations = print::PrinterCalibrations::load(m_dataDir);
    if (!calibrations) {
        m_dialogs.error(this, calibrations.error());
        return;
    }
    // The preview uses the calibrations stored at this moment.
    page->setCalibrations(*calibrations);
    m_dialogs.previewPrint(this, page->job(m_kind.title + QStringLiteral(" 预览")));
}

void WaybillDesigner::reject()
{
    // Closes unless the user chooses to save and saving fails. Answering no closes the dialog and
    // drops the changes.
    if (m_modified &&
        m_dialogs.question(this, m_kind.formatName + QStringLiteral("已修改，是否保存？"),
                           QStringLiteral("提示")) &&
        !save())
        return;
    QDialog::reject();
}

void openWaybillDesigner(Session &session, Dialogs &dialogs, QWidget *parent)
{
    openTemplateDesigner(session, dialogs, parent, print::waybill_template::name() + QStringLiteral(".json"),
                         &print::waybill_template::load, DesignerKind::waybill());
}

void openTemplateDesigner(Session &session, Dialogs &dialogs, QWidget *parent, const QString &fileName,
                          const std::function<Result<print::Template>(const QString &dataDir)> &load,
                          const DesignerKind &kind)
{
    // Default templates are installed first, so a missing template is restored before it is
    // loaded.
    const QString dir = session.dataDir();
    if (Status st = print::installDefaultTemplates(dir); !st) {
        dialogs.error(parent, st.error());
        return;
    }
    // The name without the last extension, so "a.json" gives "a" and "a.b.json" gives "a.b".
    const QString baseName = QFileInfo(fileName).completeBaseName();
    auto tmpl = load(dir);
    bool replaced = false;
    // When loading fails, the shipped template may be used instead. It gets the local name and
    // folder, and `replaced` marks it modified, so closing offers to save it.
    if (!tmpl) {
        if (!dialogs.question(
                parent, tmpl.error() + QStringLiteral("\n\n是否改用程序自带的%1？").arg(kind.formatName),
                QStringLiteral("提示")))
            return;
        tmpl = print::loadTemplate(print::shippedTemplatePath(fileName));
        if (!tmpl) {
            dialogs.error(parent, tmpl.error());
            return;
        }
        tmpl->name = baseName;
        tmpl->folder = dir;
        replaced = true;
    }
    // The designer edits and saves the file in the data folder, whichever file was loaded.
    WaybillDesigner designer(*tmpl, QDir(dir).filePath(fileName), dialogs, parent, kind);
    if (replaced)
        designer.markModified();
    dialogs.exec(&designer);
}

} // namespace velquor
