/*
 * Builds the print command, which writes one issued waybill as a PDF. The run lambda checks the
 * arguments, parses an optional calibration, opens a read-only session, loads the waybill by its
 * number, installs the default templates into the session's data folder, then builds a print job
 * from the waybill's header, lines, computed totals and AWB number and writes it.
 */
#include "cli/print_command.h"

#include "core/data/data_folder.h"
#include "core/session/session.h"
#include "core/waybills/issued_waybill.h"
#include "print/default_templates.h"
#include "print/waybill_print.h"

namespace velquor::cli {

Command printCommand()
{
    Command c;
    c.name = QStringLiteral("print");
    c.usage = QStringLiteral("print NUMBER --pdf FILE [--full-form] [--calibration DX,DY,SX,SY]");
    c.description = QStringLiteral("write the issued waybill NUMBER on the waybill form as a PDF file");
    c.options = {{QStringLiteral("pdf"), QStringLiteral("the PDF file to write"), QStringLiteral("FILE")},
                 {QStringLiteral("calibration"),
                  QStringLiteral(
                      "move the print DX,DY mm and scale it SX,SY percent, as a printer's calibration would"),
                  QStringLiteral("DX,DY,SX,SY")},
                 {QStringLiteral("full-form"),
                  QStringLiteral("draw the waybill form itself under the values, for blank paper")}};
    c.run = [](const QCommandLineParser &parser, const QString &dir) {
        const QStringList args = parser.positionalArguments();
        const QString pdf = parser.value(QStringLiteral("pdf"));
        // Exactly one waybill number and a non-empty --pdf value are required; --pdf given with an
        // empty value counts as missing.
        if (args.size() != 1 || pdf.isEmpty())
            return fail(QStringLiteral(
                "usage: velquor-cli print NUMBER --pdf FILE [--full-form] [--calibration DX,DY,SX,SY]"));
        print::Calibration calibration;
        // Calibration is parsed before the session opens, so a malformed value fails without
        // touching the data; when unset, the default-constructed Calibration is passed to
        // writePdf.
        if (parser.isSet(QStringLiteral("calibration"))) {
            const auto parsed = print::parseCalibration(parser.value(QStringLiteral("calibration")));
            if (!parsed)
                return fail(parsed.error());
            calibration = *parsed;
        }
        Context::Options options = sessionOptions(parser, data_folder::resolve(dir), false);
        options.onlyReads = true;
        auto session = Session::open(options);
        if (!session)
            return fail(session.error());
        const QString folder = (*session)->dataDir();
        auto waybill = IssuedWaybill::load((*session)->db(), args[0]);
        if (!waybill)
            return fail(waybill.error());
        // Templates are installed before the job is built, and both use the same folder taken from
        // the session.
        if (Status st = print::installDefaultTemplates(folder); !st)
            return fail(st.error());
        auto job = print::waybillPrintJob(folder, {args[0], waybill->header, waybill->lines,
                                                   print::waybillTotals(waybill->lines),
                                                   print::DateStyle::Plain, waybill->awbNumber});
        if (!job)
            return fail(job.error());
        // fullForm is set on the built job rather than passed to waybillPrintJob, so it has to be
        // set before writePdf runs.
        job->fullForm = parser.isSet(QStringLiteral("full-form"));
        if (Status st = job->writePdf(pdf, calibration); !st)
            return fail(st.error());
        return 0;
    };
    return c;
}

} // namespace velquor::cli
