/*
 * Maps each guarded operation to the right words allowed to run it and to the message shown on
 * refusal; allows and refusal switch over the same Guard values.
 */
#include "core/auth/rights.h"

namespace velquor::rights {

bool allows(const QString &right, Guard guard)
{
    switch (guard) {
    case Guard::StatusPaid:
    case Guard::Statistics:
    case Guard::Restore:
        // Comparison is exact, so a right with an extra space or any other word, operatorRight
        // included, is refused for every guard.
        return right == admin || right == finance;
    case Guard::StatusUnprinted:
    case Guard::StatusPrinted:
    case Guard::StatusVoid:
    case Guard::UserEditorFull:
        return right == admin;
    }
    return false;
}

QString refusal(Guard guard)
{
    switch (guard) {
    case Guard::StatusUnprinted:
        return QStringLiteral("管理权限才能将空运单改为未打印状态,!");
    case Guard::StatusPrinted:
        return QStringLiteral("管理权限才能将空运单改为已打印状态,!");
    case Guard::StatusPaid:
        return QStringLiteral("管理或财务权限才能将空运单改为已收款状态,!");
    case Guard::StatusVoid:
        return QStringLiteral("管理权限才能将空运单改为已作废状态,!");
    case Guard::Statistics:
    case Guard::Restore:
        return QStringLiteral("您没有权限使用此功能！");
    case Guard::UserEditorFull:
        return {};
    }
    return {};
}

} // namespace velquor::rights
