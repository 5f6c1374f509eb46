#include "shell/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

#include "common/program_names.h"

namespace veredan {

namespace {

QString programName(const QStringList& arguments) {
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

// The unknown option as the user wrote it ("-x", "--frob", "-frob=1").
QString writtenOption(const QStringList& arguments, const QString& name) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) break;
        for (const QString& dashes : {QStringLiteral("--"), QStringLiteral("-")}) {
            const QString option = dashes + name;
            if (argument == option || argument.startsWith(option + QLatin1Char('='))) return argument;
        }
    }
    return QStringLiteral("--") + name;
}

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOption(help);
    parser.addOption(version);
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
    files.removeAll(QString());
    QString error;
    if (!parsed) {
        const QStringList unknown = parser.unknownOptionNames();
        error = unknown.isEmpty() ? parser.errorText()
                                  : QStringLiteral("неизвестный параметр: %1").arg(writtenOption(arguments, unknown.first()));
    } else if (files.size() > 1) {
        error = QStringLiteral("можно открыть только один файл плана, а указано %1").arg(files.size());
    }
    if (!error.isEmpty()) {
        result.action = CommandLine::Action::Error;
        result.text = QStringLiteral("%1: %2\nСправка: %1 --help\n").arg(program, error);
        return result;
    }
    if (!files.isEmpty()) result.planFile = files.first();
    return result;
}

}  // namespace veredan
