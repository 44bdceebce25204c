#include "core/util/name_order.h"

#include <QCollator>

namespace velquor::text {

bool nameBefore(const QString &a, const QString &b)
{
    // A collator is not safe to share between threads; one per thread is cheap enough.
    thread_local const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b) < 0;
}

void sortNames(QStringList &names)
{
    sortByName(names, [](const QString &s) -> const QString & { return s; });
}

} // namespace velquor::text
