/*
 * Turns a command's Outcome into at most one dialog: a refusal opens the message box, a failure
 * the error box, and Done or Nothing shows none; the result is whether the outcome was done.
 */
#include "app/register/outcome_report.h"

#include "app/dialogs/dialogs.h"

namespace velquor {

bool report(Dialogs &dialogs, QWidget *parent, const Outcome &outcome)
{
    switch (outcome.kind) {
    case Outcome::Kind::Refused:
        dialogs.message(parent, outcome.message);
        break;
    case Outcome::Kind::Failed:
        dialogs.error(parent, outcome.message);
        break;
    case Outcome::Kind::Done:
    case Outcome::Kind::Nothing:
        break;
    }
    return outcome.isDone();
}

} // namespace velquor
