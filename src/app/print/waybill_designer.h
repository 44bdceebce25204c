#pragma once

#include "core/util/result.h"
#include "print/template.h"

#include <QDialog>
#include <QMap>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QListWidget;

namespace velquor {

class DesignerItem;
class Dialogs;
class Session;

/// What makes the designer the waybill's or another template's: its title, the word for the
/// template in its messages, the captions of the objects and the sample values shown in them.
struct DesignerKind
{
    QString title;      ///< "提单打印设置"
    QString formatName; ///< "提单格式", as in "提单格式已保存!"
    std::function<QString(const QString &objectName)> caption;
    /// The sample text of each object, for the template as edited so far.
    std::function<QMap<QString, QString>(const print::Template &)> samples;

    static DesignerKind waybill();
};

/// "提单打印设置": the waybill template over the picture of the blank form. Objects are chosen
/// in the list or on the sheet, dragged and resized with the mouse or set to the tenth of a
/// millimetre; font and alignment apply to every chosen object; the template's offset moves
/// the whole print on every printer. Saving replaces the template file only when the new one is
/// complete. Each printer's own calibration is made here too, from a printed calibration sheet,
/// and kept in the data folder apart from the template.
class WaybillDesigner : public QDialog
{
    Q_OBJECT
public:
    WaybillDesigner(print::Template tmpl, QString path, Dialogs &dialogs, QWidget *parent = nullptr,
                    DesignerKind kind = DesignerKind::waybill());
    ~WaybillDesigner() override;

    /// The template as edited so far.
    print::Template currentTemplate() const;
    bool isModified() const { return m_modified; }
    bool save();
    /// Shows the print preview filled with sample values.
    void preview();
    /// Closing with unsaved changes asks whether to save them.
    void reject() override;
    void markModified();

    /// The printers offered for calibration, `current` chosen; the system's printers by default.
    void setPrinters(const QStringList &printers, const QString &current);
    /// Prints the calibration sheet on the chosen printer.
    void printCalibrationSheet();
    /// Asks for the readings of the sheet, keeps the calibration they give for the chosen
    /// printer, and prints the sheet again for checking.
    void enterReadings();

private:
    QWidget *buildCalibrationBox();
    void showPrinterCalibration();
    QWidget *buildPanel();
    QWidget *buildObjectBox();
    QWidget *buildOffsetBox();
    void buildScene();
    void fitView();
    void syncListFromScene();
    void syncSceneFromList();
    void showCurrent();
    void applyGeometry();
    void applyStyle();
    void applyOffset();
    void setShowSamples(bool on);
    QList<DesignerItem *> selectedItems() const;
    QString captionOf(const QString &objectName) const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    DesignerKind m_kind;
    print::Template m_template;
    QString m_path;
    QString m_dataDir;
    Dialogs &m_dialogs;
    QList<DesignerItem *> m_items;
    DesignerItem *m_current = nullptr;
    bool m_modified = false;
    bool m_updating = false;
    bool m_showSamples = true;

    QGraphicsScene *m_scene = nullptr;
    QGraphicsView *m_view = nullptr;
    QListWidget *m_list = nullptr;
    QDoubleSpinBox *m_x = nullptr, *m_y = nullptr, *m_w = nullptr, *m_h = nullptr;
    QFontComboBox *m_family = nullptr;
    QDoubleSpinBox *m_size = nullptr;
    QCheckBox *m_bold = nullptr, *m_wrap = nullptr;
    QComboBox *m_halign = nullptr, *m_valign = nullptr;
    QLineEdit *m_text = nullptr;
    QDoubleSpinBox *m_offsetX = nullptr, *m_offsetY = nullptr;
    QGroupBox *m_objectBox = nullptr;
    QComboBox *m_printer = nullptr;
    QLabel *m_printerCalibration = nullptr;
    QWidget *m_calibrationButtons = nullptr;
};

/// "提单打印设置&S": opens the designer on the data folder's waybill template. A missing
/// template is first restored from the shipped one; a broken one may be replaced by it.
void openWaybillDesigner(Session &session, Dialogs &dialogs, QWidget *parent);

/// Opens the designer of `kind` on the data folder's template `fileName`, loaded by `load` (which
/// checks its objects). A missing template is first restored from the shipped one; a broken one
/// may be replaced by it.
void openTemplateDesigner(Session &session, Dialogs &dialogs, QWidget *parent, const QString &fileName,
                          const std::function<Result<print::Template>(const QString &dataDir)> &load,
                          const DesignerKind &kind);

} // namespace velquor
