#pragma once

#include "core/drafting/dimensions.h"
#include "core/model/table_model.h"
#include "core/util/outcome.h"

#include <QList>
#include <QVariant>

#include <optional>

namespace velquor {

class Context;

/// The goods lines of one issued waybill (cpgrid on the register page, hgrid in the modification
/// dialog), with their line edits. The model is read-only except for the one line opened by
/// beginAdd() or beginEdit(); that line is written by commitLine(), in one transaction with the
/// waybill's recomputed totals, or dropped by cancelLine() or the next load().
class WaybillLines : public TableModel
{
    Q_OBJECT
public:
    /// The line commands, guarded by the waybill's status.
    enum class Op
    {
        Add,
        Edit,
        Delete
    };
    /// Where the command was given; the refusals are worded differently.
    enum class Place
    {
        Register,
        Dialog
    };

    /// The grid's columns: the eight shown, then the hidden ones.
    static const QList<GridColumn> &columns();
    static int columnIndex(const QString &name) { return columnIn(columns(), name); }
    /// The message refusing `op` on a waybill that is not "未打印".
    static QString refusal(Place place, Op op);

    explicit WaybillLines(const Context &context, QObject *parent = nullptr);

    /// Reads the lines of the waybill `number` (none for an empty number); drops an open line edit.
    Status load(const QString &number);
    const QString &number() const { return m_number; }
    const Context &context() const { return m_context; }

    /// Done when `op` may run on the loaded waybill; Nothing when no waybill is loaded.
    Outcome check(Place place, Op op) const;
    /// Appends an empty line for the loaded waybill and opens it for editing.
    Outcome beginAdd(Place place);
    /// Opens `row` for editing.
    Outcome beginEdit(Place place, int row);
    /// Deletes `row` from the data file at once (the caller has asked for confirmation).
    Outcome removeLine(Place place, int row);
    /// Writes the open line and the waybill's totals; Nothing when no line is open or the line was
    /// appended and left untouched (it is then dropped).
    Outcome commitLine();
    /// Closes the open line without writing it.
    void cancelLine();
    /// Opens `row` as beginEdit() does, sets its 计费重量 from `sizes`, its 毛重 and `divisor` as a
    /// typed weight, and writes the line with its sizes and the totals in one transaction.
    Outcome applySizes(Place place, int row, const dimensions::Sizes &sizes, double divisor);
    /// The database id of the line at `row`; null for a line not written yet.
    QVariant lineId(int row) const { return row >= 0 && row < m_lines.size() ? m_lines[row].id : QVariant(); }

    /// The line open for editing, or -1.
    int editRow() const { return m_editRow; }
    bool hasUnsavedChange() const { return m_editRow >= 0 && m_dirty; }

    /// Sum of the column `name` over the lines, as shown (unsaved values included).
    double sum(const QString &name) const;
    QVariant value(int row, const QString &name) const;

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    /// Lines and the waybill's totals were written to the data file.
    void written();
    /// A shown value changed (footer sums need repainting).
    void valuesChanged();
    /// A typed value was not accepted; the message says why.
    void valueRejected(const QString &message);

private:
    struct Line
    {
        QVariant id; ///< null for a line not written yet
        QVariantList values;
    };
    int rows() const override { return int(m_lines.size()); }
    QVariant cell(int row, int column) const override { return m_lines[row].values[column]; }
    QVariant editValue(int row, int column) const override;
    Outcome prepare(Place place, Op op);
    Outcome write(const Line &line);
    void close();

    const Context &m_context;
    QString m_number;
    QList<Line> m_lines;
    int m_editRow = -1;
    bool m_dirty = false;
    Place m_editPlace = Place::Register;
    Line m_original;
    std::optional<dimensions::Sizes> m_sizes; ///< written with the open line
};

} // namespace velquor
