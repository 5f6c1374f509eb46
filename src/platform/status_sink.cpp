#include "platform/status_sink.h"

#include <QStatusBar>

namespace veredan {

void StatusBarSink::showStatus(const QString& text) {
    if (!m_bar) return;
    m_bar->showMessage(text);
    // A text longer than the window is wide is cut at its edge: pointed at, the bar shows it whole.
    m_bar->setToolTip(text);
}

}  // namespace veredan
