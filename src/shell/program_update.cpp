/*
 * Answers the update command with one message pointing to the system's packages, and changes no
 * state.
 */
#include "shell/program_update.h"

#include "platform/prompts.h"

namespace veredan {

void tellHowToUpdate(Prompts& prompts) {
    prompts.inform(QStringLiteral("Программа обновляется вместе с пакетами системы. Чтобы получить новую версию, "
                                  "обновите установленные пакеты средствами системы."));
}

}  // namespace veredan
