#pragma once

#include <QCoreApplication>

#include "platform/status_sink.h"

namespace veredan {

// The window's status text, painted at once: progress of a long command shows
// while the command goes on.
class RepaintingStatus final : public StatusSink {
public:
    explicit RepaintingStatus(StatusSink& status) : m_status(status) {}
    void showStatus(const QString& text) override {
        m_status.showStatus(text);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    StatusSink& m_status;
};

}  // namespace veredan
