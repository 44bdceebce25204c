#pragma once

namespace velquor::dialect {

/// The database engines the program runs on: SQLite for one workstation (the data file in the
/// data folder), PostgreSQL for an office whose workstations share one server.
enum class Engine
{
    SQLite,
    PostgreSQL
};

} // namespace velquor::dialect
