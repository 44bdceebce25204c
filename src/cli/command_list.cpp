#include "cli/capitals_command.h"
#include "cli/command.h"
#include "cli/init_command.h"
#include "cli/print_command.h"

namespace velquor::cli {

QList<Command> commands()
{
    return {
        initCommand(),
        capitalsCommand(),
        printCommand(),
    };
}

} // namespace velquor::cli
