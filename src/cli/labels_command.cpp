/*
 * Defines labels, which writes N barcode labels for one goods code to a PDF. The arguments are
 * checked and the count parsed first. A read-only session then finds the goods row. Default
 * templates are installed into the data folder before the label job is built from that folder, and
 * the job writes the PDF.
 */
#include "cli/labels_command.h"

#include "core/data/data_folder.h"
#include "core/refdata/goods_row.h"
#include "core/session/session.h"
#include "print/default_templates.h"
#include "print/label_template.h"

#include <cstdio>

namespace velquor::cli {

Command labelsCommand()
{
    Command c;
    c.name = QStringLiteral("labels");
    c.usage = QStringLiteral("labels CODE --count N --pdf FILE");
    c.description = QStringLiteral("write N barcode labels of the goods CODE as a PDF file");
    c.options = {
        {QStringLiteral("count"), QStringLiteral("how many labels of the sheet of 60"), QStringLiteral("N")},
        {QStringLiteral("pdf"), QStringLiteral("the PDF file to write"), QStringLiteral("FILE")}};
    c.run = [](const QCommandLineParser &parser, const QString &dir) {
        const QStringList args = parser.positionalArguments();
        const QString pdf = parser.value(QStringLiteral("pdf"));
        // The CODE, a non-empty --pdf and a --count are all required.
        if (args.size() != 1 || pdf.isEmpty() || !parser.isSet(QStringLiteral("count")))
            return fail(QStringLiteral("usage: velquor-cli labels CODE --count N --pdf FILE"));
        const auto count = print::label_template::parseCount(parser.value(QStringLiteral("count")));
        if (!count)
            return fail(count.error());
        Context::Options options = sessionOptions(parser, data_folder::resolve(dir), false);
        // The session only reads data; the templates below go into the folder, not the database.
        options.onlyReads = true;
        auto session = Session::open(options);
        if (!session)
            return fail(session.error());
        // The folder is taken from the opened session rather than from the raw --data-dir.
        const QString folder = (*session)->dataDir();
        const auto goods = goodsRowByCode((*session)->db(), args[0]);
        if (!goods)
            return fail(goods.error());
        if (Status st = print::installDefaultTemplates(folder); !st)
            return fail(st.error());
        const auto job = print::label_template::labelPrintJob(folder, *goods, *count);
        if (!job)
            return fail(job.error());
        // A notice goes to stderr but does not stop the PDF from being written.
        if (!job->notice.isEmpty())
            std::fprintf(stderr, "%s\n", job->notice.toUtf8().constData());
        if (Status st = job->writePdf(pdf); !st)
            return fail(st.error());
        return 0;
    };
    return c;
}

} // namespace velquor::cli
