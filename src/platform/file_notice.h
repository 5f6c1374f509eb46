#pragma once

#include <QList>
#include <QString>

namespace veredan {

class Prompts;

// What the user is to be told before a file of the program was read or
// written: a rewrite of the file in place had been cut short, and was
// finished, undone or left as it was (see FinishInterruptedRewrite). The
// readers and writers of src/platform/text_file.h hand it to their callers,
// and the command that reads or writes the file shows it once.
struct FileNotice {
    QString text;  // "" when there is nothing to tell
    // The file was neither read nor written because of it.
    bool refused = false;

    bool isEmpty() const { return text.isEmpty(); }
};

// Shows the notice in a message: with the information icon, or the
// exclamation mark where the file was refused. Nothing for an empty one.
void showFileNotice(Prompts& prompts, const FileNotice& notice);
// The same for the notices a command gathered, one message each.
void showFileNotices(Prompts& prompts, const QList<FileNotice>& notices);

}  // namespace veredan
