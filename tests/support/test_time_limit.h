#pragma once

#include <gtest/gtest.h>

#include <chrono>

namespace veredan::testing_support {

// Ends the test program when one test runs longer than its limit, naming the
// test: a wait that never ends (a retry loop, a lock never given back) fails
// the run instead of hanging it. The limit is VEREDAN_TEST_TIME_LIMIT seconds
// when set, else the default; suites named "...Integration" (the real office
// program) get three times as long.
void InstallTestTimeLimit(std::chrono::seconds defaultLimit);

}  // namespace veredan::testing_support
