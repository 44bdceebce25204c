#pragma once

#include <QStringList>

#include <algorithm>

namespace velquor::text {

/// True when `a` comes before `b` in the order Chinese users expect of names: pinyin for Han
/// characters (北京 before 上海), letters without regard to case.
bool nameBefore(const QString &a, const QString &b);

/// Sorts names in that order.
void sortNames(QStringList &names);

/// Sorts rows by the name `key` gives for each, keeping the order of rows with equal names.
template <typename List, typename Key> void sortByName(List &rows, Key key)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [&key](const auto &a, const auto &b) { return nameBefore(key(a), key(b)); });
}

} // namespace velquor::text
