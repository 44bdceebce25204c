#pragma once

#include <QString>
#include <QVariantList>

namespace velquor {

/// The rows the register lists: the FROM/WHERE part over shd (possibly joined), its bound values in
/// order, and the ORDER BY terms. Kept in parts so the list can count, sum, page and re-sort it.
struct RegisterStatement
{
    QString from; ///< "FROM shd ... WHERE ..." with '?' placeholders
    QVariantList values;
    QString orderBy; ///< without the ORDER BY words

    /// The whole statement selecting `columns` (already qualified).
    QString select(const QString &columns) const;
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
/// status or shipper telephone; the second flight date within both dates when both are given; the
/// shipper, status and payment boxes as substrings; newest number first.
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

} // namespace register_statements
} // namespace velquor
