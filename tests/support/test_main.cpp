#include <gtest/gtest.h>

#include <QApplication>

#include <chrono>

#include "support/test_time_limit.h"

// Every test program runs inside one QApplication on the offscreen platform,
// so widget tests need no display. The office worker is the build tree's:
// a test program lies in another folder of the build than the editor.
// Each test has a time limit, so a hang fails the run rather than stopping it.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VEREDAN_OFFICE_WORKER")) qputenv("VEREDAN_OFFICE_WORKER", VEREDAN_BUILT_OFFICE_WORKER);
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Вередан: Градостроительный план"));
    ::testing::InitGoogleTest(&argc, argv);
    veredan::testing_support::InstallTestTimeLimit(std::chrono::minutes(4));
    return RUN_ALL_TESTS();
}
