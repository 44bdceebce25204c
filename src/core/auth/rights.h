#pragma once

#include <QString>

namespace velquor::rights {

inline const QString admin = QStringLiteral("管理");
inline const QString finance = QStringLiteral("财务");
inline const QString operatorRight = QStringLiteral("操作");

/// Operations that only some right words may run.
enum class Guard
{
    StatusUnprinted, ///< register status "未打印 &W"
    StatusPrinted,   ///< register status "已打印 &Y"
    StatusPaid,      ///< register status "已收款 &S"
    StatusVoid,      ///< register status "已作废 &F"
    Statistics,      ///< "统计报表 &R"
    Restore,         ///< system menu "数据恢复"
    UserEditorFull,  ///< the user editor with every user, posts, rights, add and delete
};

bool allows(const QString &right, Guard guard);
/// The message shown when `guard` is refused (empty for the user editor, which reduces instead).
QString refusal(Guard guard);

} // namespace velquor::rights
