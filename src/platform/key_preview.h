#pragma once

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

namespace veredan {

// For a window that previews its keys before its controls see them (through
// an event filter on the application): the key press to preview, or nullptr.
// A key press is previewed once, at the control of the window that has the
// focus (or at the control it was sent to when nothing has the focus), and
// not while another modal window is open.
const QKeyEvent* previewedKeyPress(const QWidget* window, QObject* watched, QEvent* event);

}  // namespace veredan
