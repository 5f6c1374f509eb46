#pragma once

#include <functional>
#include <utility>

namespace veredan {

// Raised while the program itself writes into grids: the grid views then stay
// silent about current-cell and selection moves (see GridView). One flag is
// shared by every grid of a window; the window owns it and hands it to its views.
class GridUpdateFlag {
public:
    bool isRaised() const { return m_raised; }
    void set(bool raised) {
        if (raised && !m_raised && m_beforeRaised) m_beforeRaised();
        m_raised = raised;
    }
    // Runs each time the flag goes up from down, before it is up: the program
    // is about to write into grids, and what must reach a grid before any
    // such write (the value a placed cell editor shows) is written first.
    void setBeforeRaised(std::function<void()> hook) { m_beforeRaised = std::move(hook); }

private:
    bool m_raised = false;
    std::function<void()> m_beforeRaised;
};

// Raises the flag for its lifetime and then puts back the value the caller had,
// so nested writers do not lower the flag under an outer one.
class GridUpdateGuard {
public:
    explicit GridUpdateGuard(GridUpdateFlag& flag) : m_flag(flag), m_previous(flag.isRaised()) {
        m_flag.set(true);
    }
    ~GridUpdateGuard() { m_flag.set(m_previous); }

    GridUpdateGuard(const GridUpdateGuard&) = delete;
    GridUpdateGuard& operator=(const GridUpdateGuard&) = delete;

private:
    GridUpdateFlag& m_flag;
    bool m_previous;
};

}  // namespace veredan
