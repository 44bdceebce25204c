#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace velquor::print {

/// The footer sums of a goods grid: pieces (散数), gross weight (单位数量) and freight (金额).
struct WaybillTotals
{
    double pieces = 0;
    double grossWeight = 0;
    double freight = 0;
};

/// The sums over every line, as the goods grid's footer shows them (freight to the even cent).
WaybillTotals waybillTotals(const QList<QVariantMap> &lines);

/// How the flight dates and the date of issue are written: with the time when it is not
/// midnight, or as the date alone (direct print).
enum class DateStyle
{
    Plain,
    DateOnly
};

/// Every object name a waybill template must hold, in the order the form is filled.
const QStringList &waybillObjectNames();
/// What a waybill object shows, in the words of the form ("托运人" for tyr); empty for others.
QString waybillObjectCaption(const QString &name);

/// How many goods lines the form has rows for.
constexpr int waybillFormLines = 5;
/// The goods columns of the form in their order (件数 … 货物品名), and one line's texts in them,
/// formatted as the form prints them; the goods name is followed by the line's sizes, when it
/// carries them described (dimensions::describedKey).
const QStringList &waybillLineCaptions();
QStringList waybillLineTexts(const QVariantMap &line);

/// The text of each waybill object: from `header` (a cust or shd row, column -> value), the
/// first five of `lines` (ordered by id) and the grid's `totals`. Objects of absent lines are
/// left out, so the template's own text shows there.
QMap<QString, QString> FillWaybillForm(const QVariantMap &header, const QList<QVariantMap> &lines,
                                       const WaybillTotals &totals, DateStyle dates = DateStyle::Plain);

} // namespace velquor::print
