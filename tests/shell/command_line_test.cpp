#include <gtest/gtest.h>

#include "shell/command_line.h"

namespace veredan {
namespace {

using Action = CommandLine::Action;

struct CommandLineCase {
    QStringList arguments;  // after the program
    Action action;
    QString planFile;
};

TEST(CommandLine, ReadsThePlanFileAndTheOptions) {
    const CommandLineCase cases[] = {
        {{}, Action::Run, {}},
        {{"Участок 7.vrd"}, Action::Run, "Участок 7.vrd"},
        // A file manager may pass an empty argument; it names no file.
        {{"", "план.vrd"}, Action::Run, "план.vrd"},
        // After "--" a name that starts with a dash is a file.
        {{"--", "--help"}, Action::Run, "--help"},
        {{"--", "-v.vrd"}, Action::Run, "-v.vrd"},
        {{"--help"}, Action::Help, {}},
        {{"-h"}, Action::Help, {}},
        {{"-help"}, Action::Help, {}},
        {{"план.vrd", "--help"}, Action::Help, {}},
        // Help wins over everything else on the line.
        {{"--version", "--help"}, Action::Help, {}},
        {{"--no-such", "--help"}, Action::Help, {}},
        {{"--version"}, Action::Version, {}},
        {{"-v"}, Action::Version, {}},
        {{"--no-such"}, Action::Error, {}},
        {{"-x", "план.vrd"}, Action::Error, {}},
        // A toolkit option the toolkit did not take is no row of letters
        // (here -r -e -v... would have asked for the version).
        {{"-reverse"}, Action::Error, {}},
        {{"--help=1"}, Action::Help, {}},
        {{"a.vrd", "b.vrd"}, Action::Error, {}},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CommandLine line = parseCommandLine(QStringList{"/usr/bin/veredan"} + c.arguments);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.planFile, c.planFile);
        EXPECT_EQ(line.text.isEmpty(), c.action == Action::Run);
    }
}

// Before the application is made, the toolkit's own options and their
// values are left to it, whatever the values look like; anything else is
// read as the program's, so an unknown option is refused without a display.
TEST(CommandLine, TheToolkitsOptionsAreLeftToItBeforeTheApplicationIsMade) {
    const CommandLineCase cases[] = {
        {{"-platform", "offscreen", "план.vrd"}, Action::Run, "план.vrd"},
        {{"--platform", "xcb"}, Action::Run, {}},
        // A value that looks like a plan file or an option is still the value.
        {{"-qwindowtitle", "Заголовок.vrd", "план.vrd"}, Action::Run, "план.vrd"},
        {{"-stylesheet", "-x.qss"}, Action::Run, {}},
        {{"-style=Fusion", "-reverse", "--display", ":0", "-name", "veredan", "план.vrd"}, Action::Run, "план.vrd"},
        {{"-session", "10d1a_1702", "-platformtheme", "gtk3", "-widgetcount"}, Action::Run, {}},
        {{"-geometry", "800x600", "-title", "Т", "-icon", "i.png", "-nograb"}, Action::Run, {}},
        // An option left without its value at the end.
        {{"план.vrd", "-platform"}, Action::Run, "план.vrd"},
        {{"--no-such-option"}, Action::Error, {}},
        {{"-platform", "offscreen", "--no-such-option"}, Action::Error, {}},
        // Not a form the toolkit takes.
        {{"-platform=xcb"}, Action::Error, {}},
        {{"-reverse=1"}, Action::Error, {}},
        {{"-reverse", "--version"}, Action::Version, {}},
        {{"--", "-reverse"}, Action::Run, "-reverse"},
        {{"-style", "--", "план.vrd"}, Action::Run, "план.vrd"},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CommandLine line = parseCommandLine(withoutToolkitOptions(QStringList{"/usr/bin/veredan"} + c.arguments));
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.planFile, c.planFile);
    }
    EXPECT_EQ(withoutToolkitOptions({"veredan", "--frob", "-platform", "xcb", "a.vrd"}),
              (QStringList{"veredan", "--frob", "a.vrd"}));
}

TEST(CommandLine, HelpShowsTheUsageAndVersionTheProgramsVersion) {
    const QString help = parseCommandLine({"/usr/bin/veredan", "--help"}).text;
    EXPECT_TRUE(help.startsWith("Использование: veredan [параметры] [--] [файл плана]\n")) << help.toStdString();
    for (const char* option : {"-h, --help", "-v, --version", "VEREDAN_HOME"}) {
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    }
    EXPECT_TRUE(help.endsWith('\n'));

    EXPECT_EQ(parseCommandLine({"veredan", "--version"}).text, "Вередан: Градостроительный план 4.12.8\n");
}

TEST(CommandLine, AnErrorNamesTheOptionAsWrittenAndPointsToTheHelp) {
    const struct {
        QStringList arguments;
        QString text;
    } cases[] = {
        {{"--frob"}, "veredan: неизвестный параметр: --frob\nСправка: veredan --help\n"},
        {{"-frob=1"}, "veredan: неизвестный параметр: -frob=1\nСправка: veredan --help\n"},
        {{"a.vrd", "b.vrd", "c.vrd"},
         "veredan: можно открыть только один файл плана, а указано 3\nСправка: veredan --help\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseCommandLine(QStringList{"/opt/bin/veredan"} + c.arguments).text, c.text);
    }
}

}  // namespace
}  // namespace veredan
