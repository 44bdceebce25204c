// .xlsx and .ods through liborcus. The workbook is loaded into orcus' document model and the
// named sheet read cell by cell; formulas give their stored result.
#include "core/refdata/sheet_formats.h"

#include "core/util/number_format.h"

#include <QFile>

#include <ixion/address.hpp>
#include <ixion/cell_access.hpp>
#include <ixion/formula_result.hpp>
#include <ixion/model_context.hpp>
#include <orcus/format_detection.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <exception>
#include <memory>

namespace velquor::sheet_formats {
namespace {

namespace ss = orcus::spreadsheet;

/// Largest workbook read; a reference list is far smaller.
constexpr qint64 maxWorkbookBytes = 256 * 1024 * 1024;

/// Text of a cell, or the reason why it holds none.
struct CellRead
{
    QString text;
    QString problem;
};

CellRead readCell(const ixion::model_context &model, const ixion::abs_address_t &at)
{
    const ixion::cell_access cell = model.get_cell_access(at);
    switch (cell.get_value_type()) {
    case ixion::cell_value_t::string: {
        const std::string_view s = cell.get_string_value();
        return {QString::fromUtf8(s.data(), qsizetype(s.size())), {}};
    }
    case ixion::cell_value_t::numeric:
        return {number::format(cell.get_numeric_value()), {}};
    case ixion::cell_value_t::boolean:
        return {cell.get_boolean_value() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), {}};
    case ixion::cell_value_t::error: {
        const std::string_view name = ixion::get_formula_error_name(cell.get_error_value());
        return {
            {},
            QStringLiteral("单元格是错误值 %1").arg(QString::fromUtf8(name.data(), qsizetype(name.size())))};
    }
    case ixion::cell_value_t::empty:
        return {};
    case ixion::cell_value_t::unknown:
        break;
    }
    if (cell.get_type() == ixion::celltype_t::formula)
        return {{}, QStringLiteral("单元格是没有保存结果的公式")};
    return {};
}

/// Whether a worksheet of an .xlsx archive keeps texts inline (as streaming writers do): orcus
/// reads such cells as empty, which would import blanks without a word.
bool hasInlineStrings(const QByteArray &bytes)
{
    orcus::zip_archive_stream_blob stream(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                          size_t(bytes.size()));
    orcus::zip_archive archive(&stream);
    archive.load();
    std::vector<unsigned char> part;
    for (size_t i = 0; i < archive.get_file_entry_count(); ++i) {
        const std::string_view name = archive.get_file_entry_name(i);
        if (!name.starts_with("xl/worksheets/") || !name.ends_with(".xml") ||
            !archive.read_file_entry(name, part))
            continue;
        const std::string_view xml(reinterpret_cast<const char *>(part.data()), part.size());
        if (xml.find("\"inlineStr\"") != std::string_view::npos)
            return true;
    }
    return false;
}

} // namespace

Result<SheetTable> readOpenDocument(const QString &path, const QString &sheetName)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > maxWorkbookBytes)
        return Result<SheetTable>::failure(unreadableMessage(path));
    const QByteArray bytes = f.readAll();
    try {
        ss::document doc(ss::range_size_t{1048576, 16384});
        ss::import_factory factory(doc);
        // Telling the two apart needs the archive's directory at its end: the whole file is looked at.
        const orcus::format_t format =
            orcus::detect(reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()));
        std::unique_ptr<orcus::iface::import_filter> filter;
        if (format == orcus::format_t::xlsx && hasInlineStrings(bytes))
            return Result<SheetTable>::failure(QStringLiteral(
                "工作簿的文字以内联方式保存，不能读取；请用电子表格程序另存为.xlsx或.xls后再导入"));
        if (format == orcus::format_t::xlsx)
            filter = std::make_unique<orcus::orcus_xlsx>(&factory);
        else if (format == orcus::format_t::ods)
            filter = std::make_unique<orcus::orcus_ods>(&factory);
        else
            return Result<SheetTable>::failure(unreadableMessage(path));
        filter->read_stream(std::string_view(bytes.constData(), size_t(bytes.size())));

        // The sheet named exactly like the file, else one that differs only in letter case.
        int found = -1;
        for (size_t i = 0; i < doc.get_sheet_count(); ++i) {
            const std::string_view name = doc.get_sheet_name(ss::sheet_t(i));
            const QString candidate = QString::fromUtf8(name.data(), qsizetype(name.size()));
            if (candidate == sheetName) {
                found = int(i);
                break;
            }
            if (found < 0 && candidate.compare(sheetName, Qt::CaseInsensitive) == 0)
                found = int(i);
        }
        if (found < 0 || sheetName.isEmpty())
            return Result<SheetTable>::failure(missingSheetMessage(sheetName));

        const ixion::model_context &model = doc.get_model_context();
        const ixion::abs_range_t used = model.get_data_range(ixion::sheet_t(found));
        if (!used.valid() || used.first.row < 0 || used.first.column < 0)
            return SheetTable{};
        // Rows and columns count from A1, whatever the used range's corner. Columns past the last
        // column name are never imported, so a stray cell far to the right costs nothing.
        const ixion::sheet_t sheet(found);
        QStringList header;
        for (ixion::col_t c = 0; c <= used.last.column; ++c)
            header.append(readCell(model, ixion::abs_address_t(sheet, 0, c)).text);
        while (!header.isEmpty() && header.constLast().isEmpty())
            header.removeLast();
        QList<QStringList> grid{header};
        QList<SheetTable::Problem> problems;
        for (ixion::row_t r = 1; r <= used.last.row; ++r) {
            QStringList row;
            for (ixion::col_t c = 0; c < ixion::col_t(header.size()); ++c) {
                CellRead cell = readCell(model, ixion::abs_address_t(sheet, r, c));
                if (!cell.problem.isEmpty())
                    problems.append({int(r) - 1, int(c), cell.problem});
                row.append(std::move(cell.text));
            }
            while (!row.isEmpty() && row.constLast().isEmpty())
                row.removeLast();
            grid.append(std::move(row));
        }
        SheetTable table = fromGrid(std::move(grid));
        table.problems = std::move(problems);
        return table;
    } catch (const std::exception &e) {
        return Result<SheetTable>::failure(unreadableMessage(path) + QStringLiteral("：") +
                                           QString::fromUtf8(e.what()));
    }
}

} // namespace velquor::sheet_formats
