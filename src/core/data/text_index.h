#pragma once

#include "core/data/engine.h"
#include "core/util/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

/// The substring index over the register's searched columns of shd: a trigram full-text table
/// that holds no copy of the text (it reads shd) and is kept in step by triggers on shd.
namespace velquor::text_index {

/// The full-text table's name; its rowid is shd's.
inline const QString table = QStringLiteral("shd_fts");
/// The shd columns it covers, in its column order.
const QStringList &columns();

/// The statements that create the table and its triggers and fill it from shd. On PostgreSQL the
/// same searches go by pg_trgm's trigram indexes on the covered columns instead, which the planner
/// uses for the register's ILIKE conditions by itself.
QStringList createStatements(dialect::Engine engine);

/// The substring index of the carriers' air waybill numbers (awb_no), written with the dash and
/// as digits alone, so that "781-1234" and "7811234" both find 781-12345675; its rowid is awb_no's.
inline const QString awbTable = QStringLiteral("awb_fts");
/// The statements that create it and its triggers and fill it from awb_no.
/// On PostgreSQL there is none: awb_no is read through its plain LIKEs, one short text per waybill.
QStringList createAwbStatements(dialect::Engine engine);

/// Reads every shd and awb_no row into the indexes again (after a file was repaired by hand, say).
Status rebuild(const QSqlDatabase &db);

/// The full-text query whose matches include every row where one of the covered columns is LIKE
/// "%" + text + "%" (its "%" and "_" being wildcards); nullopt when the text has no run of three
/// characters between wildcards, which a trigram index cannot look up.
std::optional<QString> candidatesQuery(const QString &text);

/// As candidatesQuery(), restricted to the covered column `column`.
std::optional<QString> candidatesQuery(const QString &text, const QString &column);

} // namespace velquor::text_index
