/*
 * Defines the register command, which lists waybills through a RegisterList. The run lambda
 * validates the limit, turns the filter boxes into a statement with ApplyRegisterFilter, or with
 * --goods uses SearchRegisterByGoods instead, opens a read-only session, opens the list on that
 * statement, prints up to the limit rows as tab-separated columns, then a footer with the full row
 * count and money-formatted total.
 */
#include "cli/register_command.h"

#include "core/register/register_list.h"
#include "core/session/session.h"
#include "core/util/number_format.h"

namespace velquor::cli {

Command registerCommand()
{
    Command c;
    c.name = QStringLiteral("register");
    c.usage =
        QStringLiteral("register [--text T] [--from D] [--to D] [--shipper S] [--status S] [--payment P] "
                       "[--goods G] [--limit N]");
    c.description =
        QStringLiteral("list waybills as the register page filters them (or, with --goods, finds them by "
                       "goods code or name): number, date, status, shipper and total of the first N "
                       "(20), tab-separated, then the count and the total of all");
    c.options = {
        {QStringLiteral("text"), QStringLiteral("free text (智能查询)"), QStringLiteral("T")},
        {QStringLiteral("from"), QStringLiteral("first second-flight date"), QStringLiteral("D")},
        {QStringLiteral("to"), QStringLiteral("last second-flight date"), QStringLiteral("D")},
        {QStringLiteral("shipper"), QStringLiteral("shipper name contains"), QStringLiteral("S")},
        {QStringLiteral("status"), QStringLiteral("status contains"), QStringLiteral("S")},
        {QStringLiteral("payment"), QStringLiteral("payment method contains"), QStringLiteral("P")},
        {QStringLiteral("goods"), QStringLiteral("goods code or name contains"), QStringLiteral("G")},
        {QStringLiteral("limit"), QStringLiteral("waybills printed (default 20)"), QStringLiteral("N")}};
    c.run = [](const QCommandLineParser &parser, const QString &dir) {
        const auto usage = [] {
            return fail(
                QStringLiteral("usage: velquor-cli register [--text T] [--from D] [--to D] [--shipper S] "
                               "[--status S] [--payment P] [--goods G] [--limit N] [--data-dir DIR]"));
        };
        if (!parser.positionalArguments().isEmpty())
            return usage();
        // limitOk stays true when --limit is absent, so the default 20 passes; a non-numeric value
        // makes toInt fail and a negative one such as -3 is refused, while 0 is accepted and
        // prints only the footer.
        bool limitOk = true;
        const int limit = parser.isSet(QStringLiteral("limit"))
                              ? parser.value(QStringLiteral("limit")).toInt(&limitOk)
                              : 20;
        if (!limitOk || limit < 0)
            return usage();
        const RegisterFilterBoxes boxes{
            parser.value(QStringLiteral("text")),   parser.value(QStringLiteral("from")),
            parser.value(QStringLiteral("to")),     parser.value(QStringLiteral("shipper")),
            parser.value(QStringLiteral("status")), parser.value(QStringLiteral("payment"))};
        const bool byGoods = parser.isSet(QStringLiteral("goods"));
        const RegisterFilter filter = ApplyRegisterFilter(boxes);
        // Date errors matter only when the filter statement is used: with --goods the boxes are
        // still parsed but their statement is ignored, so a bad --from does not stop a goods
        // search. When both dates are bad, only the from box is named.
        if (!byGoods && (filter.badDateFrom || filter.badDateTo))
            return fail(
                QStringLiteral("日期格式不正确：%1").arg(filter.badDateFrom ? boxes.dateFrom : boxes.dateTo));
        Context::Options options = sessionOptions(parser, dir, false);
        options.onlyReads = true;
        auto session = Session::open(options);
        if (!session)
            return fail(session.error());
        RegisterList &list = (*session)->registerList();
        const Status opened = list.open(byGoods ? SearchRegisterByGoods(parser.value(QStringLiteral("goods")))
                                                : filter.statement);
        if (!opened)
            return fail(opened.error());
        QString failure;
        // Read failures arrive by signal while rows are fetched, not as a return value; capturing
        // the message stops the loop at the first one and makes the command fail before the
        // footer.
        QObject::connect(&list, &RegisterList::readFailed, [&failure](const QString &m) { failure = m; });
        // Prints min(limit, rowCount) rows, e.g. 7 of 7 with limit 20 or 20 of 50; cells are
        // looked up by column title, so their position in the model does not matter.
        for (int r = 0; r < qMin(limit, list.rowCount()) && failure.isEmpty(); ++r) {
            const auto cell = [&](const QString &column) {
                return list.data(list.index(r, RegisterList::columnIndex(column))).toString();
            };
            print(QStringList{cell(QStringLiteral("送货单号")), cell(QStringLiteral("日期")),
                              cell(QStringLiteral("状态")), cell(QStringLiteral("客户名称")),
                              cell(QStringLiteral("总金额"))}
                      .join(u'\t'));
        }
        if (!failure.isEmpty())
            return fail(failure);
        // The footer counts every row and totals the whole list, not only the printed rows.
        print(QStringLiteral("共 %1 笔\t合计 %2")
                  .arg(list.rowCount())
                  .arg(number::format(list.total(), number::Style::Money)));
        return 0;
    };
    return c;
}

} // namespace velquor::cli
