/*
 * Lists every command for both the usage text and the lookup by name. Each call builds every
 * Command afresh, and the order here is the order printUsage() shows.
 */
#include "cli/backup_command.h"
#include "cli/capitals_command.h"
#include "cli/command.h"
#include "cli/copy_data_command.h"
#include "cli/import_command.h"
#include "cli/init_command.h"
#include "cli/issue_command.h"
#include "cli/labels_command.h"
#include "cli/number_command.h"
#include "cli/print_command.h"
#include "cli/register_command.h"
#include "cli/reindex_command.h"
#include "cli/report_command.h"

namespace velquor::cli {

QList<Command> commands()
{
    return {
        initCommand(),     capitalsCommand(), numberCommand(),   issueCommand(),  printCommand(),
        labelsCommand(),   reportCommand(),   importCommand(),   backupCommand(), restoreCommand(),
        registerCommand(), reindexCommand(),  copyDataCommand(),
    };
}

} // namespace velquor::cli
