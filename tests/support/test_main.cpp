#include <gtest/gtest.h>

#include <QApplication>

// Every test program runs inside one QApplication on the offscreen platform,
// so widget tests need no display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Вередан: Градостроительный план"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
