#pragma once

class QWidget;

namespace veredan {

// Cancels a modal window as its Cancel does: a message box takes the answer
// its Escape gives (Cancel; No where it offers no Cancel; OK where OK is its
// only button), any other dialog is rejected, and any other window is closed
// through its close check. A window may first ask its own question (whether
// to keep what it holds) and stay open on its answer.
void cancelModalWindow(QWidget* window);

enum class ModalCancel {
    NoneStood,  // no modal window stood in front of the windows
    Cancelled,  // every one went
    Kept,       // one stayed open on the answer to its own question; those behind it stay too
};

// Cancels the modal windows in front of the program's windows, innermost
// first, down to the progress dialog of long work, which goes through its
// own Cancel only (cancelLongWork()). A cancelled dialog's exec() returns
// once its own event loop runs again: when this returns, the commands whose
// dialogs it cancelled have their answers but have not gone on yet.
ModalCancel cancelModalWindows();

}  // namespace veredan
