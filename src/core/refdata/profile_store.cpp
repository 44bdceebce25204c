/*
 * Writes the company profile into 销货单位 and turns picture files into the PNG bytes kept as its
 * logo. save() accepts only the columns listed by editedColumns(). It builds an INSERT for a new
 * profile, or an UPDATE of the given row key that sets only the columns passed in.
 */
#include "core/refdata/profile_store.h"

#include "core/data/dialect.h"
#include "core/data/sql.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace velquor::profile_store {

const QStringList &editedColumns()
{
    // Built once, on the first call, then returned by reference to every caller.
    static const QStringList columns = [] {
        QStringList out;
        for (const char *c : {"中文名称", "英文名称", "中文简称", "公司地址", "公司电话", "公司传真",
                              "公司网址", "公司邮箱", "手机", "经营范围", "联系人", "公司图标", "月天格式",
                              "自定格式", "是否打印标志", "标准主题", "是否追加", "是否删除"})
            out.append(QString::fromUtf8(c));
        return out;
    }();
    return columns;
}

Result<qint64> save(const QSqlDatabase &db, qint64 rowId, const QVariantMap &changes)
{
    // With nothing to write, the key comes back as given, so an absent profile stays at 0 and no
    // row is inserted.
    if (changes.isEmpty())
        return rowId;
    const QString table = dialect::quoteIdentifier(QStringLiteral("销货单位"));
    QStringList fields;
    QVariantList args;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        // Every key is checked before any SQL runs, so one unknown column refuses the whole set
        // and nothing is written. Column names reach the statement only from this fixed list.
        if (!editedColumns().contains(it.key()))
            return Result<qint64>::failure(QStringLiteral("公司资料没有“%1”这一项").arg(it.key()));
        fields.append(dialect::quoteIdentifier(it.key()));
        args.append(it.value());
    }
    if (rowId == 0) {
        QStringList marks;
        for (qsizetype i = 0; i < fields.size(); ++i)
            marks.append(QStringLiteral("?"));
        return sql::insert(db,
                           QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, fields.join(u", "), marks.join(u", ")),
                           args, dialect::rowKeyColumn(table));
    }
    QStringList sets;
    for (const QString &f : fields)
        sets.append(f + QStringLiteral(" = ?"));
    // The key goes last, after the values in the map's key order, to match the WHERE that follows
    // the SET; e.g. {中文名称: A, 手机: 1} binds A, 1, rowId.
    args.append(rowId);
    if (Status st = sql::exec(db,
                              QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                  .arg(table, sets.join(u", "), dialect::rowId(table)),
                              args);
        !st)
        return st;
    return rowId;
}

Result<QByteArray> logoFromFile(const QString &path)
{
    QImageReader reader(path);
    // Applies the orientation recorded in the image's metadata, so a rotated photo is stored
    // upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return Result<QByteArray>::failure(
            QStringLiteral("不能读取图片文件“%1”：它不是能识别的图片。").arg(QFileInfo(path).fileName()));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return Result<QByteArray>::failure(
            QStringLiteral("不能把图片“%1”存为PNG格式").arg(QFileInfo(path).fileName()));
    return png;
}

} // namespace velquor::profile_store
