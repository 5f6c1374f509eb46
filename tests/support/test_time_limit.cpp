#include "support/test_time_limit.h"

#include <QByteArray>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace veredan::testing_support {

namespace {

// A watchdog thread that sleeps until the running test's deadline; each test's start and end wake it.
class TestTimeLimit final : public ::testing::EmptyTestEventListener {
public:
    explicit TestTimeLimit(std::chrono::seconds limit) : m_limit(limit), m_thread([this] { watch(); }) {}
    ~TestTimeLimit() override {
        {
            const std::lock_guard<std::mutex> hold(m_mutex);
            m_ended = true;
        }
        m_changed.notify_one();
        m_thread.join();
    }

    void OnTestStart(const ::testing::TestInfo& test) override {
        const std::string suite = test.test_suite_name();
        const bool slow = suite.size() >= 11 && suite.compare(suite.size() - 11, 11, "Integration") == 0;
        {
            const std::lock_guard<std::mutex> hold(m_mutex);
            m_name = suite + '.' + test.name();
            m_allowed = slow ? 3 * m_limit : m_limit;
            m_deadline = std::chrono::steady_clock::now() + m_allowed;
            m_running = true;
        }
        m_changed.notify_one();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        {
            const std::lock_guard<std::mutex> hold(m_mutex);
            m_running = false;
        }
        m_changed.notify_one();
    }

private:
    void watch() {
        std::unique_lock<std::mutex> hold(m_mutex);
        while (!m_ended) {
            if (!m_running) {
                m_changed.wait(hold);
                continue;
            }
            const auto deadline = m_deadline;
            if (m_changed.wait_until(hold, deadline) == std::cv_status::timeout && m_running && !m_ended &&
                m_deadline == deadline) {
                std::fprintf(stderr, "\n%s ran longer than its limit of %lld s: the test program is ended.\n",
                             m_name.c_str(), static_cast<long long>(m_allowed.count()));
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }

    const std::chrono::seconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_name;
    std::chrono::seconds m_allowed{0};
    std::chrono::steady_clock::time_point m_deadline;
    bool m_running = false;
    bool m_ended = false;
    std::thread m_thread;  // last: it starts once the members it reads are made
};

}  // namespace

void InstallTestTimeLimit(std::chrono::seconds defaultLimit) {
    bool given = false;
    const int seconds = qEnvironmentVariableIntValue("VEREDAN_TEST_TIME_LIMIT", &given);
    const std::chrono::seconds limit = given && seconds > 0 ? std::chrono::seconds(seconds) : defaultLimit;
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestTimeLimit(limit));
}

}  // namespace veredan::testing_support
