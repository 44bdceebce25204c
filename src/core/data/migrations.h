#pragma once

#include "core/util/result.h"

#include <QSqlDatabase>

namespace velquor::migrations {

/// Brings a data file written by an earlier version of the program to the current schema, one
/// version per transaction, so that an interrupted upgrade leaves a file of a known version.
Status upgrade(const QSqlDatabase &db);

} // namespace velquor::migrations
