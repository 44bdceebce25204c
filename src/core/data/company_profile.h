#pragma once

#include "core/util/result.h"

#include <QSqlDatabase>
#include <QVariantMap>

namespace velquor {

/// The agent's own company row: the first 销货单位 row by 中文简称. Its switches steer numbering,
/// consignee append, draft clean-up, goods per shipper and the look of the windows.
class CompanyProfile
{
public:
    static Result<CompanyProfile> load(const QSqlDatabase &db);

    bool exists() const { return !m_row.isEmpty(); }
    /// The value of a 销货单位 column (a name the schema lacks stops the program).
    QVariant value(const QString &column) const;
    QString text(const QString &column) const { return value(column).toString(); }
    bool flag(const QString &column) const;
    qint64 rowId() const { return m_rowId; }

    QString numberingMode() const { return text(QStringLiteral("月天格式")); }
    QString customPrefix() const { return text(QStringLiteral("自定格式")); }
    bool appendConsignees() const { return flag(QStringLiteral("是否追加")); }
    bool standardLook() const { return flag(QStringLiteral("标准主题")); }
    bool goodsPerShipper() const { return flag(QStringLiteral("是否按客户")); }
    bool deleteDraftLinesAfterIssue() const { return flag(QStringLiteral("是否删除")); }

private:
    QVariantMap m_row;
    qint64 m_rowId = 0;
};

} // namespace velquor
