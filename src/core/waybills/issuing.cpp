#include "core/waybills/issuing.h"

#include "core/context/context.h"
#include "core/data/dialect.h"
#include "core/data/schema.h"
#include "core/data/sql.h"
#include "core/data/transaction.h"
#include "core/drafting/consignees.h"
#include "core/drafting/dimensions.h"
#include "core/drafting/draft_cleanup.h"
#include "core/drafting/field_text.h"
#include "core/register/waybill_status.h"
#include "core/util/number_format.h"
#include "core/util/text.h"
#include "core/waybills/awb_number.h"
#include "core/waybills/numbering.h"

#include <cmath>
#include <optional>

namespace velquor {
namespace {

QString noLinesMessage()
{
    return QStringLiteral("空运货物不能为空!");
}

/// A resolved issue number; `counted` when it was drawn from the djno counter, which then has to
/// move past it.
struct IssueNumber
{
    QString prefix;
    qint64 sequence = 0;
    bool counted = false;
    numbering::Counter counter;

    QString text() const { return prefix + numbering::sequencePart(sequence); }
};

struct ShownNumber
{
    QString prefix;
    qint64 sequence = 0;
};

/// Splits the number shown into prefix and sequence: after the longest of the known prefixes that
/// leaves only digits, else (a number of another prefix) before its last four characters.
Result<ShownNumber> splitShown(const QString &shown, const QStringList &knownPrefixes)
{
    std::optional<ShownNumber> best;
    for (const QString &prefix : knownPrefixes) {
        const auto sequence = numbering::sequenceAfter(shown, prefix);
        if (sequence && (!best || prefix.size() > best->prefix.size()))
            best = ShownNumber{prefix, *sequence};
    }
    if (!best && shown.size() >= 4) {
        if (const auto sequence = numbering::sequenceAfter(shown.right(4), QString()))
            best = ShownNumber{shown.chopped(4), *sequence};
    }
    if (!best)
        return Status::failure(numbering::notAnIntegerMessage(shown.right(4)));
    return *best;
}

Result<IssueNumber> resolve(const Context &context, const QString &shown)
{
    const QSqlDatabase db = context.db();
    auto counter = numbering::readCounter(db);
    if (!counter)
        return counter.status();
    QStringList known = {numbering::prefixFor(context.profile(), context.today())};
    if (counter->exists)
        known.append(counter->prefix);
    auto split = splitShown(shown, known);
    if (!split)
        return split.status();
    IssueNumber number{split->prefix, split->sequence, false, *counter};
    // The counter decides the sequence only for its own prefix; a number shown for an earlier
    // prefix (the program ran past midnight) keeps its sequence.
    if (counter->exists && text::trimmed(counter->prefix) == text::trimmed(split->prefix)) {
        number.sequence = counter->next;
        number.counted = true;
    }
    // A custom prefix changed back, or a counter that fell behind, may point at a number in use.
    auto free = numbering::firstFreeSequence(db, number.prefix, number.sequence);
    if (!free)
        return free.status();
    number.sequence = *free;
    return number;
}

using ColumnValues = QList<QPair<QString, QVariant>>;

Result<QVariant> dateValue(const QString &boxText, bool emptyIsNull)
{
    if (emptyIsNull && text::trimmed(boxText).isEmpty())
        return QVariant();
    const auto date = text::parseDate(boxText);
    if (!date)
        return Status::failure(field_text::notADateMessage(boxText));
    return QVariant(date->toString(Qt::ISODate));
}

Result<QVariant> boxValue(const schema::Column &column, const DraftSnapshot &draft)
{
    using T = schema::ColumnType;
    const auto box = draft.boxes.constFind(column.name);
    const QString boxText = box == draft.boxes.cend() ? QString() : *box;
    switch (column.type) {
    case T::Bool:
        return QVariant(column.name == QStringLiteral("预付")
                            ? draft.prepaid
                            : column.name == QStringLiteral("到付") && draft.collect);
    case T::Date:
        return dateValue(boxText, true);
    case T::Real: {
        // An empty charge box counts as 0, as the draft shows it.
        if (text::trimmed(boxText).isEmpty())
            return QVariant(0.0);
        const auto number = text::parseNumber(boxText);
        if (!number)
            return Status::failure(text::notANumberMessage(boxText));
        return QVariant(*number);
    }
    default:
        if (column.name == QStringLiteral("客户名称"))
            return QVariant(draft.shipperName);
        if (box == draft.boxes.cend())
            return QVariant();
        return QVariant(box->isNull() ? QStringLiteral("") : *box);
    }
}

/// The shd values taken from the drafting page, without number and status; fails on a box that
/// does not convert (a date or an amount), before anything is written.
Result<ColumnValues> headerValues(const DraftSnapshot &draft)
{
    ColumnValues values;
    auto printDate = dateValue(draft.printDate, false);
    if (!printDate)
        return printDate.status();
    values.append({QStringLiteral("日期"), *printDate});
    for (const schema::Column &column : schema::headerColumns()) {
        auto value = boxValue(column, draft);
        if (!value)
            return value.status();
        values.append({column.name, *value});
    }
    return values;
}

QString statusWord(IssueKind kind)
{
    return kind == IssueKind::Printed ? waybill_register::printed : waybill_register::unprinted;
}

Status insertHeader(const QSqlDatabase &db, const QString &number, IssueKind kind, const ColumnValues &header)
{
    QStringList names = {QStringLiteral("送货单号"), QStringLiteral("状态")};
    QVariantList args = {number, statusWord(kind)};
    for (const auto &[name, value] : header) {
        names.append(dialect::quoteIdentifier(name));
        args.append(value);
    }
    const QString marks = QStringList(names.size(), QStringLiteral("?")).join(u", ");
    return sql::exec(db, QStringLiteral("INSERT INTO shd (%1) VALUES (%2)").arg(names.join(u", "), marks),
                     args);
}

/// Columns of a draft line that the register's copy keeps; the barcode and the spare columns stay
/// empty there.
QStringList copiedLineColumns()
{
    QStringList names = schema::columnNames(schema::goodsLineColumns());
    for (const QString &skipped :
         {QStringLiteral("条码"), QStringLiteral("其它1"), QStringLiteral("其它2"), QStringLiteral("其它3")})
        names.removeAll(skipped);
    for (QString &name : names)
        name = dialect::quoteIdentifier(name);
    return names;
}

/// Copies the lines with a chargeable weight into shdsp under `number`, each keeping its draft id.
Status copyLines(const QSqlDatabase &db, const QString &number, const QString &shipperName)
{
    const QString columns = copiedLineColumns().join(u", ");
    return sql::exec(db,
                     QStringLiteral("INSERT INTO shdsp (送货单号, id, %1) SELECT ?, id, %1 FROM cust_sp "
                                    "WHERE 数量 > 0 AND 客户名称 = ? ORDER BY id")
                         .arg(columns),
                     {number, shipperName});
}

/// Refuses a line whose amount is no finite number: text such as full-width digits, or an
/// infinity, written by another program or an import. Such values would be copied into the
/// register and printed as they stand. An empty text counts as no value, as in the grid.
Status checkLineValues(const QList<QVariantMap> &lines)
{
    for (qsizetype n = 0; n < lines.size(); ++n)
        for (const schema::Column &column : schema::goodsLineColumns()) {
            if (column.type != schema::ColumnType::Real)
                continue;
            const QVariant v = lines[n].value(column.name);
            if (v.isNull() || !v.isValid())
                continue;
            bool fine = false;
            QString shown;
            if (v.typeId() == QMetaType::QString) {
                shown = v.toString();
                fine = text::trimmed(shown).isEmpty() || text::parseNumber(shown).has_value();
            } else {
                const double d = v.toDouble();
                shown = QString::number(d);
                fine = std::isfinite(d);
            }
            if (!fine)
                return Status::failure(
                    QStringLiteral("空运货物第%1行：%2").arg(n + 1).arg(text::notANumberMessage(shown)));
        }
    return Status::success();
}

Result<QList<QVariantMap>> draftLines(const QSqlDatabase &db, const QString &shipperName)
{
    auto lines =
        sql::rows(db, QStringLiteral("SELECT * FROM cust_sp WHERE 客户名称 = ? ORDER BY id"), {shipperName});
    if (!lines)
        return lines;
    if (Status st = checkLineValues(*lines); !st)
        return st;
    return lines;
}

Result<QString> awbOf(const DraftSnapshot &draft)
{
    return awb_number::normalise(draft.boxes.value(awb_number::column));
}

/// The lines as the print takes them: each with its sizes described.
Result<QList<QVariantMap>> describedLines(const QSqlDatabase &db, QList<QVariantMap> lines)
{
    QList<qint64> ids;
    for (const QVariantMap &line : std::as_const(lines))
        ids.append(line.value(QStringLiteral("id")).toLongLong());
    auto described = dimensions::describeDraftLines(db, ids);
    if (!described)
        return described.status();
    for (QVariantMap &line : lines)
        line.insert(dimensions::describedKey,
                    described->value(line.value(QStringLiteral("id")).toLongLong()));
    return lines;
}

Consignee consigneeOf(const DraftSnapshot &draft)
{
    return {draft.boxes.value(QStringLiteral("收货人")), draft.boxes.value(QStringLiteral("收货地址")),
            draft.boxes.value(QStringLiteral("收货邮编")), draft.boxes.value(QStringLiteral("收货电话"))};
}

/// Writes the waybill; `issued` gets its number.
Outcome writeWaybill(const Context &context, const DraftSnapshot &draft, const ColumnValues &header,
                     const QString &awb, const QString &shownNumber, IssueKind kind, QString &issued)
{
    const QSqlDatabase db = context.db();
    WriteTransaction tx(db);
    if (Status st = tx.begin(); !st)
        return Outcome::of(st);
    // Checked again under the write lock: another copy of the program may have changed the draft
    // or the counter since the number was shown.
    auto lines = draftLines(db, draft.shipperName);
    if (!lines)
        return Outcome::of(lines.status());
    if (lines->isEmpty())
        return Outcome::refused(noLinesMessage());
    auto number = resolve(context, shownNumber);
    if (!number)
        return Outcome::of(number.status());
    const QString text = number->text();
    Status st = AppendConsignee(db, context.profile(), draft.shipperName, consigneeOf(draft));
    if (st)
        st = insertHeader(db, text, kind, header);
    if (st)
        st = copyLines(db, text, draft.shipperName);
    if (st)
        st = dimensions::copyToWaybill(db, text, draft.shipperName);
    if (st)
        st = awb_number::setForWaybill(db, text, awb);
    if (st && draft.psid != 0)
        st = awb_number::setForDraft(db, draft.psid, QString());
    if (st && number->counted)
        st = numbering::writeCounter(db, number->counter, number->sequence + 1, number->counter.prefix);
    if (st)
        st = cleanUpDraftLines(db, context.profile(), draft.shipperName);
    if (st)
        st = tx.commit();
    if (st)
        issued = text;
    return Outcome::of(st);
}

} // namespace

Result<QString> ResolveIssueNumber(const Context &context, const QString &shownNumber)
{
    auto number = resolve(context, shownNumber);
    if (!number)
        return number.status();
    return number->text();
}

IssuePreparation prepareIssue(const Context &context, const DraftSnapshot &draft, const QString &shownNumber)
{
    IssuePreparation prepared;
    auto number = ResolveIssueNumber(context, shownNumber);
    if (!number) {
        prepared.outcome = Outcome::of(number.status());
        return prepared;
    }
    auto lines = draftLines(context.db(), draft.shipperName);
    if (!lines)
        prepared.outcome = Outcome::of(lines.status());
    else if (lines->isEmpty())
        prepared.outcome = Outcome::refused(noLinesMessage());
    else if (auto header = headerValues(draft); !header)
        prepared.outcome = Outcome::of(header.status());
    else if (auto awb = awbOf(draft); !awb)
        prepared.outcome = Outcome::of(awb.status());
    else if (auto described = describedLines(context.db(), *lines); !described)
        prepared.outcome = Outcome::of(described.status());
    else {
        prepared.number = *number;
        prepared.lines = *described;
        prepared.awbNumber = *awb;
    }
    return prepared;
}

IssueOutcome IssueWaybill(const Context &context, const DraftSnapshot &draft, const QString &shownNumber,
                          IssueKind kind)
{
    IssueOutcome outcome;
    auto header = headerValues(draft);
    if (!header) {
        outcome.outcome = Outcome::of(header.status());
        return outcome;
    }
    auto awb = awbOf(draft);
    if (!awb) {
        outcome.outcome = Outcome::of(awb.status());
        return outcome;
    }
    // On a server, a transaction that lost to another workstation's issue runs again whole.
    [[maybe_unused]] const Status written = retryOnConflict(context.db(), [&] {
        outcome.outcome = writeWaybill(context, draft, *header, *awb, shownNumber, kind, outcome.number);
        return outcome.outcome.isDone() ? Status::success() : Status::failure(outcome.outcome.message);
    });
    if (outcome.ok())
        outcome.next = RefreshWaybillNumber(context);
    return outcome;
}

Result<DraftSnapshot> snapshotFromSavedDraft(const QSqlDatabase &db, const QString &shipperName)
{
    auto rows = sql::rows(db, QStringLiteral("SELECT * FROM cust WHERE 客户名称 = ? ORDER BY psid LIMIT 1"),
                          {shipperName});
    if (!rows)
        return rows.status();
    if (rows->isEmpty())
        return Status::failure(QStringLiteral("找不到托运人“%1”。").arg(shipperName));
    const QVariantMap &row = rows->first();
    DraftSnapshot draft;
    draft.shipperName = row.value(QStringLiteral("客户名称")).toString();
    draft.psid = row.value(QStringLiteral("psid")).toLongLong();
    auto awb = awb_number::ofDraft(db, draft.psid);
    if (!awb)
        return awb.status();
    draft.boxes.insert(awb_number::column, *awb);
    draft.prepaid = sql::flag(row.value(QStringLiteral("预付")));
    draft.collect = sql::flag(row.value(QStringLiteral("到付")));
    for (const schema::Column &column : schema::headerColumns()) {
        const QVariant value = row.value(column.name);
        if (value.isNull() || column.type == schema::ColumnType::Bool)
            continue;
        draft.boxes.insert(column.name, column.type == schema::ColumnType::Real ? number::format(value)
                                                                                : value.toString());
    }
    return draft;
}

} // namespace velquor
