#include "platform/termination_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace veredan {

namespace {

// The pipe's writing end for the handler: a handler may touch no other state
// of the program. -1 while no object takes the signals.
volatile std::sig_atomic_t g_signalWriteEnd = -1;

// Runs inside the signal: only calls that are safe there (write), errno kept
// for the code it interrupted. A full pipe already holds a wake-up: the
// signal is then dropped, not blocked on.
extern "C" void writeSignalNumber(int signalNumber) {
    const int savedErrno = errno;
    const int fd = g_signalWriteEnd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int signalNumber)> received)
    : m_received(std::move(received)) {
    Q_ASSERT(g_signalWriteEnd < 0);
    int ends[2];
    // Neither end goes to a program the editor starts; neither blocks.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("The end of the session cannot be taken through the event loop: no pipe (errno %d)", errno);
        return;
    }
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    g_signalWriteEnd = m_writeEnd;
    m_notifier = std::make_unique<QSocketNotifier>(m_readEnd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readSignals(); });

    struct sigaction action = {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    // Calls the signal interrupts go on rather than fail with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kTaken); ++i) ::sigaction(kTaken[i], &action, &m_previous[i]);
}

TerminationSignals::~TerminationSignals() {
    if (m_writeEnd < 0) return;
    for (std::size_t i = 0; i < std::size(kTaken); ++i) ::sigaction(kTaken[i], &m_previous[i], nullptr);
    g_signalWriteEnd = -1;
    m_notifier.reset();
    ::close(m_readEnd);
    ::close(m_writeEnd);
}

void TerminationSignals::readSignals() {
    unsigned char numbers[64];
    for (;;) {
        const ssize_t count = ::read(m_readEnd, numbers, sizeof numbers);
        if (count <= 0) break;
        for (ssize_t i = 0; i < count; ++i) m_received(numbers[i]);
    }
}

}  // namespace veredan
