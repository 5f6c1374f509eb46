/*
 * Turns file notices into messages for the user; a list is shown in its order, one message per
 * notice, with empty notices skipped.
 */
#include "platform/file_notice.h"

#include "platform/prompts.h"

namespace veredan {

void showFileNotice(Prompts& prompts, const FileNotice& notice) {
    if (notice.isEmpty()) return;
    prompts.message({notice.text, MessageButtons::Ok,
                     notice.refused ? MessageIcon::Exclamation : MessageIcon::Information, 1});
}

void showFileNotices(Prompts& prompts, const QList<FileNotice>& notices) {
    for (const FileNotice& notice : notices) showFileNotice(prompts, notice);
}

}  // namespace veredan
