#pragma once

#include <QString>

#include "platform/long_work.h"

class QWidget;

namespace veredan {

// Runs long work on a thread of its own while the calling (window) thread
// keeps painting. Until the work has lasted showAfterMs, input to the windows
// waits; then a modal progress dialog with Cancel shows the work's stage and
// how far it is. Cancel only asks the work to stop: run returns once it has.
class QtLongWorkRunner final : public LongWorkRunner {
public:
    QtLongWorkRunner(QWidget* parent, QString title, int showAfterMs = 1000)
        : m_parent(parent), m_title(std::move(title)), m_showAfterMs(showAfterMs) {}

    bool run(const std::function<void(WorkProgress&)>& work) override;

private:
    QWidget* m_parent;
    QString m_title;
    int m_showAfterMs;
};

}  // namespace veredan
