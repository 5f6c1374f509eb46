/*
 * Turns the program's arguments into one decision: show help, show the version, report an error or
 * start, perhaps with a plan file. One function strips the toolkit's own options and the other
 * interprets a list of arguments; an option left in that the parser does not know becomes an
 * error. Neither prints or exits: the texts are returned for the caller to show.
 */
#include "shell/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

#include "common/program_names.h"

namespace veredan {

namespace {

QString programName(const QStringList& arguments) {
    // Only the file name is used, so "/usr/bin/veredan" shows as "veredan". An empty list or a
    // path ending in a slash falls back to the fixed name.
    const QString name = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    return name.isEmpty() ? QStringLiteral("veredan") : name;
}

QString helpText(const QString& program) {
    return QStringLiteral("Использование: %1 [параметры] [--] [файл плана]\n"
                          "%2 %3 — редактор градостроительного плана земельного участка.\n"
                          "\n"
                          "Аргументы:\n"
                          "  файл плана     план (*.vrd), который открывается при запуске\n"
                          "\n"
                          "Параметры:\n"
                          "  -h, --help     показать эту справку и выйти\n"
                          "  -v, --version  показать версию программы и выйти\n"
                          "\n"
                          "Папка программы (шаблоны, планы, документы): $VEREDAN_HOME, если переменная задана,\n"
                          "иначе ~/.local/share/veredan.\n")
        .arg(program, kApplicationTitle, kProgramVersion);
}

// The toolkit's options that take the next argument as their value, and those
// that stand alone, without their dash (one or two dashes are taken alike).
// Some are taken only by the X11 platform ("-display", "-geometry"); left on
// another platform, the check after the application is made refuses them.
const QStringList kToolkitOptionsWithValue{
    QStringLiteral("platform"),    QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),      QStringLiteral("qwindowgeometry"),    QStringLiteral("geometry"),
    QStringLiteral("qwindowtitle"), QStringLiteral("title"),             QStringLiteral("qwindowicon"),
    QStringLiteral("icon"),        QStringLiteral("session"),            QStringLiteral("style"),
    QStringLiteral("stylesheet"),  QStringLiteral("display"),            QStringLiteral("name"),
    QStringLiteral("visual"),      QStringLiteral("qmljsdebugger"),
};
const QStringList kToolkitFlags{
    QStringLiteral("reverse"), QStringLiteral("testability"), QStringLiteral("widgetcount"),
    QStringLiteral("nograb"),  QStringLiteral("dograb"),      QStringLiteral("qdevel"),
    QStringLiteral("qdebug"),
};
// Those also written with their value after "=".
const QStringList kToolkitOptionsWithJoinedValue{
    QStringLiteral("style"), QStringLiteral("stylesheet"), QStringLiteral("qmljsdebugger")};

// The option's name without its one or two dashes; empty for no option.
QString optionName(const QString& argument) {
    // Two dashes are tested first, because "--style" also starts with one dash and would come out
    // as "-style". A lone "-" or "--" gives an empty name.
    if (argument.startsWith(QLatin1String("--"))) return argument.mid(2);
    if (argument.startsWith(QLatin1Char('-'))) return argument.mid(1);
    return {};
}

// The unknown option as the user wrote it ("-x", "--frob", "-frob=1").
QString writtenOption(const QStringList& arguments, const QString& name) {
    // The parser reports unknown names without dashes, so the arguments are searched for the
    // original spelling. The program's name is skipped, and the search stops at "--", after which
    // everything is a file name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) break;
        for (const QString& dashes : {QStringLiteral("--"), QStringLiteral("-")}) {
            const QString option = dashes + name;
            // The "=" test keeps "-frobnicate" from matching the name "frob", while "-frob=1"
            // matches and is returned with its value.
            if (argument == option || argument.startsWith(option + QLatin1Char('='))) return argument;
        }
    }
    return QStringLiteral("--") + name;
}

}  // namespace

// Keeps the program's name, the files and the options that are not the toolkit's, in their order.
// From "veredan -style fusion plan.vrd" it keeps "veredan plan.vrd".
QStringList withoutToolkitOptions(const QStringList& arguments) {
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (i == 0) {
            kept.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            // The "--" is kept along with the rest, so that a later parse still takes what follows
            // as file names, even one such as "-style".
            kept.append(arguments.mid(i));
            break;
        }
        const QString name = optionName(argument);
        // For "style=fusion" the joined name is "style", and the argument is dropped whole.
        // "platform=x" stays, since that option is not listed as taking a joined value.
        const QString joinedName = name.section(QLatin1Char('='), 0, 0);
        if (kToolkitOptionsWithValue.contains(name)) {
            // When the option is the last argument, this steps past the end and the loop simply
            // finishes.
            ++i;  // its value, whatever it looks like
        } else if (!kToolkitFlags.contains(name) &&
                   !(name.contains(QLatin1Char('=')) && kToolkitOptionsWithJoinedValue.contains(joinedName))) {
            kept.append(argument);
        }
    }
    return kept;
}

// The checks run in order of precedence: help, version, error, plan file. Help therefore wins over
// version, and either wins over a mistake elsewhere: "--help --frob" still shows the help.
CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // Reads "-frob" as one name instead of the letters f, r, o and b, so a message can name the
    // option whole, and "-help" works like "--help".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The descriptions are empty because the help is written by helpText, not by the parser.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOption(help);
    parser.addOption(version);
    // parse only reports failure, whereas process would print a message and end the program by
    // itself. The result is kept until help and version have been looked at.
    const bool parsed = parser.parse(arguments);
    const QString program = programName(arguments);

    CommandLine result;
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::Help;
        result.text = helpText(program);
        return result;
    }
    if (parser.isSet(version)) {
        result.action = CommandLine::Action::Version;
        result.text = kApplicationTitle + QLatin1Char(' ') + kProgramVersion + QLatin1Char('\n');
        return result;
    }
    QStringList files = parser.positionalArguments();
    // An empty argument, such as a quoted shell variable with no value, is neither opened nor
    // counted: "" and "plan.vrd" make one file.
    files.removeAll(QString());
    QString error;
    if (!parsed) {
        const QStringList unknown = parser.unknownOptionNames();
        // Only the first unknown option is named. The parser's own text serves when it failed for
        // another reason.
        error = unknown.isEmpty() ? parser.errorText()
                                  : QStringLiteral("неизвестный параметр: %1").arg(writtenOption(arguments, unknown.first()));
    } else if (files.size() > 1) {
        error = QStringLiteral("можно открыть только один файл плана, а указано %1").arg(files.size());
    }
    if (!error.isEmpty()) {
        result.action = CommandLine::Action::Error;
        // Both values go in by one call, because the error can repeat what the user typed: with
        // chained calls, a "%2" inside it could be taken for a placeholder.
        result.text = QStringLiteral("%1: %2\nСправка: %1 --help\n").arg(program, error);
        return result;
    }
    // Without a file the plan stays unset, and the program starts with none named.
    if (!files.isEmpty()) result.planFile = files.first();
    return result;
}

}  // namespace veredan
