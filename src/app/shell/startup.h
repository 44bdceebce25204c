#pragma once

#include <QString>

#include <memory>

namespace velquor {

class Dialogs;
class Session;

/// Opens the data folder's data file for the program, creating it (and, with `demo`, filling a
/// new one with the sample). A refusal is explained through `dialogs`; the result is then null.
std::unique_ptr<Session> openSession(const QString &dataDir, bool demo, Dialogs &dialogs);

} // namespace velquor
