/*
 * Defines the report command, which runs one report kind in a read-only session and emits it as
 * tab-separated text, an .xlsx workbook, a PDF statement or receipt, or a workbook and a PDF
 * together. kindOf maps the positional name to a ReportKind, shownColumns collects the model's
 * visible columns with their titles, and printTable prints those columns row by row. The run
 * lambda validates arguments, reads the print column settings, runs the report into a ReportModel,
 * then picks its outputs from --xlsx and --pdf.
 */
#include "cli/report_command.h"

#include "core/data/company_profile.h"
#include "core/data/data_folder.h"
#include "core/reports/print_columns.h"
#include "core/reports/report_model.h"
#include "core/reports/spreadsheet_export.h"
#include "core/session/session.h"
#include "print/statement_print.h"

namespace velquor::cli {
namespace {

/// The kind named in full, or by one of the short names scripts find easier to type.
std::optional<reports::ReportKind> kindOf(const QString &name)
{
    using K = reports::ReportKind;
    // These four short names are checked before kindFromName, so they resolve here without it.
    const QHash<QString, K> shortNames = {{QStringLiteral("statement"), K::Statement},
                                          {QStringLiteral("shipper-month"), K::ShipperMonth},
                                          {QStringLiteral("shipper"), K::Shipper},
                                          {QStringLiteral("month"), K::Month}};
    if (auto it = shortNames.constFind(name); it != shortNames.constEnd())
        return *it;
    return reports::kindFromName(name);
}

// The visible columns in model order, paired by position with their header titles: columns[i] is
// titled titles[i].
struct ShownColumns
{
    QList<int> columns;
    QStringList titles;
};

ShownColumns shownColumns(const reports::ReportModel &model)
{
    ShownColumns out;
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.isColumnVisible(c)) {
            out.columns.append(c);
            out.titles.append(model.headerData(c, Qt::Horizontal).toString());
        }
    return out;
}

void printTable(reports::ReportModel &model)
{
    const auto [shown, titles] = shownColumns(model);
    print(titles.join(u'\t'));
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c : shown) {
            QString cell = model.data(model.index(r, c)).toString();
            // Tabs and line breaks inside a cell would split the row, so tabs and newlines become
            // spaces and carriage returns are dropped: "a\tb\r\nc" prints as "a b c".
            cell.replace(u'\t', u' ').replace(u'\n', u' ').remove(u'\r');
            cells.append(cell);
        }
        print(cells.join(u'\t'));
    }
}

} // namespace

Command reportCommand()
{
    Command c;
    c.name = QStringLiteral("report");
    c.usage = QStringLiteral(
        "report KIND [--from D] [--to D] [--shipper S] [--goods G] [--pdf FILE [--receipt] [--landscape]] "
        "[--xlsx FILE]");
    c.description =
        QStringLiteral("run a statement (空运对账单 or statement) or statistic (空运统计报表(客户、月份), "
                       "空运统计报表(客户), 空运统计报表(月份) or shipper-month, shipper, month); "
                       "print its columns tab-separated, or as a statement or receipt into a PDF file, "
                       "or write them into an .xlsx workbook");
    c.options = {
        {QStringLiteral("from"), QStringLiteral("first date"), QStringLiteral("D")},
        {QStringLiteral("to"), QStringLiteral("last date"), QStringLiteral("D")},
        {QStringLiteral("shipper"), QStringLiteral("shipper name (% and _ as wildcards)"),
         QStringLiteral("S")},
        {QStringLiteral("goods"), QStringLiteral("goods name (% and _ as wildcards)"), QStringLiteral("G")},
        {QStringLiteral("pdf"), QStringLiteral("the PDF file to write"), QStringLiteral("FILE")},
        {QStringLiteral("receipt"), QStringLiteral("print a receipt instead of a statement")},
        {QStringLiteral("landscape"), QStringLiteral("print across the page")},
        {QStringLiteral("xlsx"), QStringLiteral("the .xlsx workbook to write"), QStringLiteral("FILE")}};
    c.run = [](const QCommandLineParser &parser, const QString &dir) {
        const QStringList args = parser.positionalArguments();
        // Exactly one positional argument is needed and it must name a known kind; zero or two
        // arguments leave kind empty and give the usage message.
        const auto kind = args.size() == 1 ? kindOf(args[0]) : std::nullopt;
        if (!kind)
            return fail(
                QStringLiteral("usage: velquor-cli report KIND [--from D] [--to D] [--shipper S] [--goods G] "
                               "[--pdf FILE [--receipt] [--landscape]] [--xlsx FILE]"));
        const QString pdf = parser.value(QStringLiteral("pdf"));
        // --receipt and --landscape only shape the PDF, so without --pdf they are refused instead
        // of being ignored.
        if (pdf.isEmpty() &&
            (parser.isSet(QStringLiteral("receipt")) || parser.isSet(QStringLiteral("landscape"))))
            return fail(QStringLiteral("--receipt and --landscape need --pdf FILE"));
        Context::Options options = sessionOptions(parser, data_folder::resolve(dir), false);
        options.onlyReads = true;
        auto session = Session::open(options);
        if (!session)
            return fail(session.error());
        const QSqlDatabase db = (*session)->db();
        auto settings = reports::PrintColumns::read(db);
        if (!settings)
            return fail(settings.error());
        reports::ReportModel model;
        const reports::ReportInputs inputs{
            parser.value(QStringLiteral("from")), parser.value(QStringLiteral("to")),
            parser.value(QStringLiteral("shipper")), parser.value(QStringLiteral("goods"))};
        if (Status st = model.RunReport(db, *kind, inputs, *settings); !st)
            return fail(st.error());
        const QString xlsx = parser.value(QStringLiteral("xlsx"));
        // With --xlsx alone the command ends after the workbook; with --pdf as well it goes on to
        // the PDF, and the tab-separated table is printed only when neither file is asked for.
        if (!xlsx.isEmpty()) {
            const ShownColumns shown = shownColumns(model);
            // The workbook is named after the report kind and holds the same visible columns and
            // titles that printTable prints.
            if (Status st = ExportGridToSpreadsheet(reports::kindName(*kind), model, shown.columns,
                                                    shown.titles, xlsx);
                !st)
                return fail(st.error());
            if (pdf.isEmpty())
                return 0;
        }
        if (pdf.isEmpty()) {
            printTable(model);
            return 0;
        }
        auto profile = CompanyProfile::load(db);
        if (!profile)
            return fail(profile.error());
        // The profile's 中文名称 text and the --shipper value as typed, wildcards included, go to the
        // statement or receipt with the session's today.
        const QString company = profile->text(QStringLiteral("中文名称"));
        const auto orientation =
            parser.isSet(QStringLiteral("landscape")) ? QPageLayout::Landscape : QPageLayout::Portrait;
        const print::GridPrint grid = print::reportGrid(model);
        // Receipt and statement take the same grid, company, shipper, date and orientation; only
        // --receipt chooses between them, and portrait is the default.
        const print::PrintJob job =
            parser.isSet(QStringLiteral("receipt"))
                ? print::PrintReceipt(grid, company, inputs.shipper, (*session)->today(), orientation)
                : print::PrintStatement(grid, company, inputs.shipper, (*session)->today(), orientation);
        if (Status st = job.writePdf(pdf); !st)
            return fail(st.error());
        return 0;
    };
    return c;
}

} // namespace velquor::cli
