#include "platform/status_sink.h"

#include <QStatusBar>

namespace veredan {

void StatusBarSink::showStatus(const QString& text) {
    if (m_bar) m_bar->showMessage(text);
}

}  // namespace veredan
