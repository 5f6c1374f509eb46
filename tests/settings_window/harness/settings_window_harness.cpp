// A test-only program: opens the settings window on template texts read from
// a file and prints the field values when the window closes.
//
//   settings_window_harness <template file> [--program-folder DIR] [--close-after MS]
//
// The file is UTF-8: the field template, then optionally a line "---" and the
// grid-column template, then another "---" and the dictionary text. Lines of
// one part are joined without line breaks. Password values are printed as
// stars only.

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "settings_window/settings_window.h"
#include "settings_window/settings_window_storage.h"

using namespace veredan;

namespace {

constexpr qint64 kMaxTemplateBytes = 1024 * 1024;

// Loads nothing and accepts every save: the window's own behaviour is what is tried.
class NoStorage final : public SettingsWindowStorage {
public:
    void loadValues(const SettingsTemplate&, const SettingsWindowOpening&, DocumentPages&) override {}
    bool saveValues(const SettingsTemplate&, const SettingsWindowOpening&, const DocumentPages&) override {
        return true;
    }
};

std::optional<SettingsTemplateTexts> readTexts(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTemplateBytes) return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.read(kMaxTemplateBytes)).split(QLatin1Char('\n'));
    QStringList parts(3);
    int part = 0;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line == QLatin1String("---")) {
            if (++part > 2) break;
            continue;
        }
        parts[part] += line;
    }
    return SettingsTemplateTexts{parts[0], parts[1], parts[2]};
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: settings_window_harness <template file> [--program-folder DIR] [--close-after MS]\n");
        return 2;
    }
    const std::optional<SettingsTemplateTexts> texts = readTexts(args[1]);
    if (!texts) {
        std::fprintf(stderr, "cannot read the template file (missing, unreadable or over 1 MB)\n");
        return 2;
    }
    QString programFolder;
    int closeAfter = -1;
    for (int i = 2; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--program-folder")) programFolder = args[i + 1];
        else if (args[i] == QLatin1String("--close-after")) closeAfter = args[i + 1].toInt();
    }

    QtPrompts prompts;
    MemorySettingsStore settings;
    NoStorage storage;
    SettingsWindowServices services;
    services.prompts = &prompts;
    services.settings = &settings;
    services.storage = &storage;
    services.programFolder = programFolder;
    services.texts = *texts;

    SettingsWindow window(SettingsWindowOpening::forSettings(QStringLiteral("Harness"), false, false), services);
    if (closeAfter >= 0) QTimer::singleShot(closeAfter, &window, [&window] { window.okButton()->click(); });
    const int result = window.exec();

    const DocumentDefinition& d = window.settingsTemplate().definition;
    for (int f = 0; f < d.fieldCount(); ++f) {
        const std::optional<QString> value = window.pages().fieldText(elementNumber(1, f));
        if (!value) continue;
        const QString shown = d.sFieldControlKinds[f] == QStringLiteral("Пароль") ? QString(value->size(), QLatin1Char('*'))
                                                                                 : *value;
        std::printf("%s=%s\n", d.sFieldKeys[f].toUtf8().constData(), shown.toUtf8().constData());
    }
    std::printf("result=%s\n", result == QDialog::Accepted ? "OK" : "Cancel");
    return 0;
}
