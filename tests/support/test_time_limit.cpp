#include "support/test_time_limit.h"

#include <QByteArray>

#include <csignal>
#include <cstring>
#include <string>
#include <unistd.h>

namespace veredan::testing_support {

namespace {

// The running test's name, as the alarm's handler writes it: set before each alarm is armed.
char runningTest[512];

extern "C" void endOverlongTest(int) {
    constexpr char kStart[] = "\nThe test ran longer than its limit and its program is ended: ";
    (void)!::write(STDERR_FILENO, kStart, sizeof kStart - 1);
    (void)!::write(STDERR_FILENO, runningTest, std::strlen(runningTest));
    (void)!::write(STDERR_FILENO, "\n", 1);
    ::_exit(3);
}

// An alarm armed as each test starts and taken back as it ends. No thread watches the time: the tests fork
// children, and a child forked while another thread holds an allocator's lock would wait for it forever. A
// child starts without the alarm.
class TestTimeLimit final : public ::testing::EmptyTestEventListener {
public:
    explicit TestTimeLimit(std::chrono::seconds limit) : m_limit(limit) { std::signal(SIGALRM, endOverlongTest); }

    void OnTestStart(const ::testing::TestInfo& test) override {
        const std::string suite = test.test_suite_name();
        const bool slow = suite.size() >= 11 && suite.compare(suite.size() - 11, 11, "Integration") == 0;
        const std::chrono::seconds allowed = slow ? 3 * m_limit : m_limit;
        const std::string name = suite + '.' + test.name() + " (" + std::to_string(allowed.count()) + " s)";
        std::strncpy(runningTest, name.c_str(), sizeof runningTest - 1);
        ::alarm(static_cast<unsigned>(allowed.count()));
    }
    void OnTestEnd(const ::testing::TestInfo&) override { ::alarm(0); }

private:
    const std::chrono::seconds m_limit;
};

}  // namespace

void InstallTestTimeLimit(std::chrono::seconds defaultLimit) {
    bool given = false;
    const int seconds = qEnvironmentVariableIntValue("VEREDAN_TEST_TIME_LIMIT", &given);
    const std::chrono::seconds limit = given && seconds > 0 ? std::chrono::seconds(seconds) : defaultLimit;
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestTimeLimit(limit));
}

}  // namespace veredan::testing_support
