#pragma once

#include <csignal>
#include <functional>
#include <iterator>
#include <memory>

class QSocketNotifier;

namespace veredan {

// SIGTERM and SIGHUP (the desktop or the system ending the session, the
// terminal of the program closing) taken through the event loop rather than
// ending the process at once: the handler only writes the signal's number
// into a pipe, whose other end wakes the window's thread, which then hands
// each signal to `received`. Destroying the object restores the handling in
// place before. One object at a time: a signal handler can reach nothing but
// a descriptor kept for it alone.
class TerminationSignals final {
public:
    explicit TerminationSignals(std::function<void(int signalNumber)> received);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The signals taken.
    static constexpr int kTaken[] = {SIGTERM, SIGHUP};

private:
    void readSignals();

    std::function<void(int)> m_received;
    int m_readEnd = -1;
    int m_writeEnd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_previous[std::size(kTaken)] = {};
};

}  // namespace veredan
