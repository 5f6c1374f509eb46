#pragma once

class QWidget;

namespace veredan {

// Takes back the last edit of an editing control: a line or text box, or the
// edit part of an editable combo box. Other controls (and none) are left alone.
void undoInControl(QWidget* control);

}  // namespace veredan
