#include "core/drafting/amount_in_capitals.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace velquor {
namespace {

const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
const QString places = QStringLiteral("仟佰拾");

struct GroupText
{
    QString text;
    bool startsWithZero = false;
};

GroupText groupText(int group)
{
    GroupText out;
    bool written = false;
    bool pendingZero = false;
    for (int pos = 0, divisor = 1000; pos < 4; ++pos, divisor /= 10) {
        const int d = group / divisor % 10;
        if (d == 0) {
            if (pos == 0)
                out.startsWithZero = true;
            else if (written)
                pendingZero = true;
            continue;
        }
        if (pendingZero)
            out.text += digits[0];
        out.text += digits[d];
        if (pos < 3)
            out.text += places[pos];
        pendingZero = false;
        written = true;
    }
    return out;
}

} // namespace

QString AmountInCapitals(double amount)
{
    if (!std::isfinite(amount))
        return {};
    const double whole = std::trunc(amount);
    // The fen from the exact value: the fraction of a double is exact, and 64 mantissa bits hold
    // it times 100.
    const long double fraction = static_cast<long double>(amount) - static_cast<long double>(whole);
    const int fen = static_cast<int>(std::trunc(fraction * 100.0L + 0.5L));
    const std::uint64_t y = whole > 0 ? static_cast<std::uint64_t>(std::fmod(whole, 1e16)) : 0;

    const std::array<int, 4> groups = {int(y / 1000000000000ULL % 10000), int(y / 100000000ULL % 10000),
                                       int(y / 10000ULL % 10000), int(y % 10000)};
    if (y == 0 && fen == 0)
        return QStringLiteral("零圆整");

    const int d = fen % 10;
    const int j = fen / 10;
    QString cents = d > 0 ? digits[d] + QStringLiteral("分") : QString();
    bool zeroBeforeCents = false;
    if (j > 0)
        cents = digits[j % 10] + (cents.isEmpty() ? QStringLiteral("角整") : QStringLiteral("角") + cents);
    else
        zeroBeforeCents = d > 0;

    const QString units = QStringLiteral("万亿万圆");
    QString out;
    for (int g = 0; g < 4; ++g) {
        if (groups[g] > 0) {
            const GroupText t = groupText(groups[g]);
            if (!out.isEmpty() && t.startsWithZero)
                out += digits[0];
            out += t.text + units[g];
        } else if (!out.isEmpty() && (g == 1 || g == 3)) {
            out += units[g];
        }
    }
    if (cents.isEmpty())
        return out + QStringLiteral("整");
    if (zeroBeforeCents && !out.isEmpty())
        out += digits[0];
    return out + cents;
}

} // namespace velquor
