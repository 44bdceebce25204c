#pragma once

#include "core/util/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace velquor {

/// The rows the register lists: the tables and conditions over shd (possibly joined), their bound
/// values in order, and the order. Kept in parts so the list can count, sum, page and re-sort it.
struct RegisterStatement
{
    QString tables = QStringLiteral("shd"); ///< the FROM part without the word
    QString where;                          ///< conditions with '?' placeholders; empty for every row
    /// The same conditions for reads in the list's order, when they differ: there a condition on a
    /// column with few distinct values must not lead the database to sort every match instead of
    /// walking the order's own index until a page is full.
    QString whereInOrder;
    QVariantList values;
    /// The order: `leadingKeys` then `uniqueKeys` (qualified columns), all in one direction. The
    /// unique keys tell rows apart, so that a page can start after the last row of the one before.
    QStringList leadingKeys;
    QStringList uniqueKeys = {QStringLiteral("shd.送货单号")};
    bool descending = true;

    /// Another route to the same rows through the text index, taken by resolve() when the index
    /// finds few candidates for `textQuery`: there it is far cheaper than reading every waybill.
    QString textQuery;
    /// The free text's query of the air waybill number index; its matches are candidates too.
    QString awbQuery;
    QString indexedWhere;
    QString indexedWhereInOrder;
    QVariantList indexedValues;
    /// A goods search not yet resolved: the text typed.
    QString goodsText;
    /// The conditions as PostgreSQL reads them, when they differ from `where` (same values):
    /// substrings through the trigram indexes, no index hints. resolve() takes them on a server.
    QString serverWhere;

    QStringList orderKeys() const { return leadingKeys + uniqueKeys; }
    /// The ORDER BY terms, without the words.
    QString orderBy() const;
    /// "FROM tables WHERE ..." with `extra` (a condition) added to the conditions; `inOrder` for a
    /// read in the list's order.
    QString fromWhere(const QString &extra = {}, bool inOrder = false) const;
    /// The whole statement selecting `columns` (already qualified), in order.
    QString select(const QString &columns, const QString &extra = {}) const;

    bool operator==(const RegisterStatement &other) const = default;
};

/// The six filter boxes of the register page, as typed.
struct RegisterFilterBoxes
{
    QString freeText; ///< locedit
    QString dateFrom; ///< rqedit, short date format
    QString dateTo;   ///< TqEdit, short date format
    QString shipper;  ///< khedit
    QString status;   ///< ztedit
    QString payment;  ///< skedit
};

struct RegisterFilter
{
    RegisterStatement statement;
    /// A date box holds a text that is not a date: the statement then lists nothing, and the page
    /// marks the box instead of comparing dates with garbage.
    bool badDateFrom = false;
    bool badDateTo = false;
};

/// The filter of the six boxes: the free text as a substring of the print date, number, shipper,
/// status or shipper telephone, or of the carrier's air waybill number (with or without its dash); the second
/// flight date within both dates when both are given; the shipper, status and payment boxes as substrings;
/// newest number first.
RegisterFilter ApplyRegisterFilter(const RegisterFilterBoxes &boxes);

/// Waybills carrying goods whose code or name contains `text`, once per matching line.
RegisterStatement SearchRegisterByGoods(const QString &text);

namespace register_statements {

/// Every waybill, newest print date first, then highest number.
RegisterStatement all();
/// The waybills of one shipper (whole name), newest first.
RegisterStatement ofShipper(const QString &name);
/// The waybills whose shipper name contains `text` (LIKE "%" + text + "%"), newest first.
RegisterStatement ofShipperLike(const QString &text);
/// `statement` re-sorted by the shd column `column`; the number breaks ties so that paging is stable.
RegisterStatement sortedBy(RegisterStatement statement, const QString &column, bool descending);

/// The cheapest statement for the same rows on this data file: through the text index when it
/// finds few candidates, and a goods search driven from the goods indexes when few distinct codes
/// and names match. Runs the small look-ups that decide; the rows are not read.
Result<RegisterStatement> resolve(const QSqlDatabase &db, RegisterStatement statement);

} // namespace register_statements
} // namespace velquor
