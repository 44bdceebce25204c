// .xls (Excel 97-2003) through FreeXL. Every call is checked: after a failed selection or
// dimension query, FreeXL's cell reads would dereference a null sheet.
#include "core/refdata/sheet_formats.h"

#include "core/util/number_format.h"

#include <QFile>

#include <freexl.h>

namespace velquor::sheet_formats {
namespace {

// Owns the FreeXL handle so that every early return in readXls closes it. out() lets freexl_open
// write the handle in place.
class XlsHandle
{
public:
    ~XlsHandle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    const void *get() const { return m_handle; }
    const void **out() { return &m_handle; }

private:
    const void *m_handle = nullptr;
};

// Whole numbers print as decimal integers and doubles go through number::format. The text, date,
// time and datetime types all use text_value. Other cell types, and text with a null pointer, give
// an empty string.
QString cellText(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return number::format(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    default:
        return {};
    }
}

} // namespace

Result<SheetTable> readXls(const QString &path, const QString &sheetName)
{
    const auto unreadable = [&] { return Result<SheetTable>::failure(unreadableMessage(path)); };
    XlsHandle xls;
    if (freexl_open(QFile::encodeName(path).constData(), xls.out()) != FREEXL_OK || !xls.get())
        return unreadable();
    unsigned int protection = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_PASSWORD, &protection) != FREEXL_OK)
        return unreadable();
    if (protection == FREEXL_BIFF_OBFUSCATED)
        return Result<SheetTable>::failure(QStringLiteral("工作簿有密码保护，不能读取"));
    unsigned int sheets = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        return unreadable();

    // The sheet named exactly like the file, else one that differs only in letter case.
    int found = -1;
    // Sheet indexes are passed as unsigned short, so the loop stops at 0xFFFF rather than wrap.
    for (unsigned int i = 0; i < sheets && i <= 0xFFFF; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(xls.get(), static_cast<unsigned short>(i), &name) != FREEXL_OK || !name)
            return unreadable();
        const QString candidate = QString::fromUtf8(name);
        if (candidate == sheetName) {
            found = int(i);
            break;
        }
        // Keeps the first case-insensitive match but goes on looking, because an exact match later
        // in the list wins.
        if (found < 0 && candidate.compare(sheetName, Qt::CaseInsensitive) == 0)
            found = int(i);
    }
    // An empty sheetName is refused even if some sheet's name matched it.
    if (found < 0 || sheetName.isEmpty())
        return Result<SheetTable>::failure(missingSheetMessage(sheetName));
    if (freexl_select_active_worksheet(xls.get(), static_cast<unsigned short>(found)) != FREEXL_OK)
        return unreadable();
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_worksheet_dimensions(xls.get(), &rowCount, &columnCount) != FREEXL_OK)
        return unreadable();

    QList<QStringList> grid;
    grid.reserve(rowCount);
    for (unsigned int r = 0; r < rowCount; ++r) {
        QStringList row;
        row.reserve(columnCount);
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(xls.get(), r, c, &cell) != FREEXL_OK)
                return unreadable();
            row.append(cellText(cell));
        }
        // A sheet's used range may be far larger than its content; keep only what is there.
        while (!row.isEmpty() && row.constLast().isEmpty())
            row.removeLast();
        grid.append(std::move(row));
    }
    return fromGrid(std::move(grid));
}

} // namespace velquor::sheet_formats
