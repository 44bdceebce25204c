#include "core/waybills/awb_number.h"

#include <QRegularExpression>

namespace velquor::awb_number {

Result<QString> normalise(const QString &typed)
{
    const QString s = typed.trimmed();
    if (s.isEmpty())
        return QString();
    static const QRegularExpression form(QStringLiteral("^([0-9]{3})\\s*-?\\s*([0-9]{8})$"));
    const auto m = form.match(s);
    if (!m.hasMatch())
        return Result<QString>::failure(
            QStringLiteral("航空运单号“%1”无效：应为三位航空公司代码和八位流水号，如 781-12345675。").arg(s));
    const QString prefix = m.captured(1), serial = m.captured(2);
    const int check = int(serial.left(7).toLongLong() % 7);
    const QString right = QStringLiteral("%1-%2%3").arg(prefix, serial.left(7)).arg(check);
    if (serial.at(7).digitValue() != check)
        return Result<QString>::failure(QStringLiteral("航空运单号校验位错误：应为 %1").arg(right));
    return right;
}

} // namespace velquor::awb_number
