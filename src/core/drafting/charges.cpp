#include "core/drafting/charges.h"

#include "core/util/number_format.h"
#include "core/util/text.h"

namespace velquor::charges {

const QStringList &chargeColumns()
{
    static const QStringList columns = {QStringLiteral("其它费用"),   QStringLiteral("航空运费"),
                                        QStringLiteral("燃油附加费"), QStringLiteral("地面运费"),
                                        QStringLiteral("其它1费用"),  QStringLiteral("其它2费用")};
    return columns;
}

Result<double> total(const QStringList &sixTexts)
{
    double sum = 0;
    for (const QString &t : sixTexts) {
        const auto n = text::parseNumber(t);
        if (!n)
            return Result<double>::failure(text::notANumberMessage(t));
        sum += *n;
    }
    return number::settle(sum);
}

double weightCharge(double sumOfLineCharges)
{
    return text::roundHalfEven(sumOfLineCharges, 2);
}

} // namespace velquor::charges
