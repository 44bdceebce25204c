/*
 * Defines import, which either writes a table's import format or adds a spreadsheet's rows to the
 * table. The table name is checked against importTargets() first. --template then writes the
 * format file without opening any data. A plain import opens a session, hands the file to
 * importSpreadsheet(), and prints how many rows were added and skipped.
 */
#include "cli/import_command.h"

#include "core/refdata/import_template.h"
#include "core/refdata/spreadsheet_import.h"
#include "core/session/session.h"

namespace velquor::cli {

Command importCommand()
{
    Command c;
    c.name = QStringLiteral("import");
    c.usage = QStringLiteral("import [--template] TABLE FILE");
    c.description =
        QStringLiteral("add the rows of FILE (.xls, .xlsx, .ods, .csv; the sheet named like the file) to "
                       "TABLE: sfz, mdz, ddz, kyhb, shr or sp; with --template, write TABLE's standard "
                       "import format (.xlsx with two sample rows) to FILE instead");
    c.options = {{QStringLiteral("template"), QStringLiteral("write the import format of TABLE to FILE")}};
    c.run = [](const QCommandLineParser &parser, const QString &dir) {
        const QStringList args = parser.positionalArguments();
        if (args.size() != 2)
            return fail(QStringLiteral("usage: velquor-cli import [--template] TABLE FILE [--data-dir DIR]"));
        const ImportTarget *target = findImportTarget(args[0]);
        if (!target) {
            QStringList tables;
            for (const ImportTarget &t : importTargets())
                tables.append(t.table);
            // An unknown name fails with a comma-separated list of every accepted table.
            return fail(QStringLiteral("不能导入数据表“%1”，可导入：%2").arg(args[0], tables.join(u", ")));
        }
        if (parser.isSet(QStringLiteral("template"))) {
            // The import reads the sheet named like the file: a format for another name must
            // carry that name as its sheet, which write() does.
            if (Status st = import_templates::write(*target, args[1]); !st)
                return fail(st.error());
            print(QStringLiteral("wrote %1").arg(args[1]));
            return 0;
        }
        auto session = Session::open(sessionOptions(parser, dir, false));
        if (!session)
            return fail(session.error());
        const auto outcome = importSpreadsheet((*session)->db(), *target, args[1]);
        if (!outcome)
            return fail(QString(outcome.error()).replace(u'\r', u'\n'));
        print(QStringLiteral("added %1, skipped %2").arg(outcome->added).arg(outcome->skipped));
        return 0;
    };
    return c;
}

} // namespace velquor::cli
