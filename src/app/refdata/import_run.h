#pragma once

class QProgressBar;
class QWidget;

namespace velquor {

class Dialogs;
class Session;
struct ImportTarget;

/// "导入": asks for a workbook, starting in the folder of the standard import formats, imports it
/// into `target` with `progress` shown meanwhile, and tells the outcome in one message. False when
/// the user chose no file.
bool RunImport(QWidget *parent, Dialogs &dialogs, Session &session, const ImportTarget &target,
               QProgressBar *progress);

} // namespace velquor
