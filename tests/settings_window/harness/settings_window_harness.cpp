// A test-only program: opens the settings window on template texts read from
// a file and prints the field values when the window closes.
//
//   settings_window_harness <template file> [--program-folder DIR] [--close-after MS]
//                           [--document KIND --owner OWNER-FILE] [--screenshot PNG]
//
// The file is UTF-8: the field template, then optionally a line "---" and the
// grid-column template, another "---" and the dictionary text, and a fourth
// part, the section kinds (document mode). Lines of one part are joined
// without line breaks. Password values are printed as stars only.
//
// --document opens the window in document mode on the kind KIND, owned by a
// window made from OWNER-FILE, UTF-8 lines of:
//   caption <text>                          the owner's caption
//   field <key>|<caption>                   its fields, in order
//   column <table>|<key>|<caption>|<kind>   its grid columns, in order
//   edit <field index>                      the owner is that field, or
//   row <table field index>|<row>           the owner is that row of the table
//   cells <text>|<text>|...                 the cells of that row
// After the window closes the owner's field or row is printed as well. In
// document mode OK saves the page into the owner as a request document.
//
// --values FILE fills fields of copy 1 before the window is closed: UTF-8
// lines "<field key>|<text>" ("<ENTER>" in the text is a line break).

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

#include "document/document_definition.h"
#include "document/document_pages.h"
#include "platform/grid_model.h"
#include "settings_window/owner_window.h"
#include "document/element_numbers.h"
#include "platform/password_cipher.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "settings_window/settings_value_storage.h"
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
    QStringList parts(4);
    int part = 0;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line == QLatin1String("---")) {
            if (++part > 3) break;
            continue;
        }
        parts[part] += line;
    }
    return SettingsTemplateTexts{parts[0], parts[1], parts[2], parts[3]};
}

// The owner window of document mode, read from a file: its lists, and the one
// field or grid row the settings window edits.
class HarnessOwner final : public OwnerWindow {
public:
    QString title;
    DocumentDefinition d;
    GridModel row{2, 1};
    int fieldIndex = -1;
    int tableField = -1;
    int rowNumber = -1;
    QString fieldValue;

    QString caption() const override { return title; }
    bool isSettingsWindow() const override { return false; }
    const DocumentDefinition& definition() const override { return d; }
    GridModel* grid(int element) const override {
        return element == tableField ? const_cast<GridModel*>(&row) : nullptr;
    }
    bool setFieldText(int element, const QString& text) override {
        if (element != fieldIndex) return false;
        fieldValue = text;
        return true;
    }

    bool read(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTemplateBytes) return false;
        for (QString line : QString::fromUtf8(file.read(kMaxTemplateBytes)).split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            const qsizetype blank = line.indexOf(QLatin1Char(' '));
            const QString word = line.left(blank);
            const QStringList v = blank < 0 ? QStringList() : line.mid(blank + 1).split(QLatin1Char('|'));
            if (word == QLatin1String("caption")) {
                title = v.value(0);
            } else if (word == QLatin1String("field")) {
                d.sFieldKeys << v.value(0);
                d.sFieldCaptions << v.value(1);
            } else if (word == QLatin1String("column")) {
                d.sColumnTables << v.value(0);
                d.sColumnKeys << v.value(1);
                d.sColumnCaptions << v.value(2);
                d.sColumnKinds << v.value(3);
            } else if (word == QLatin1String("edit")) {
                fieldIndex = v.value(0).toInt();
            } else if (word == QLatin1String("row")) {
                tableField = v.value(0).toInt();
                rowNumber = v.value(1).toInt();
            } else if (word == QLatin1String("cells")) {
                row.setCols(static_cast<int>(v.size()));
                row.setRows(std::max(rowNumber, 1) + 1);
                for (int c = 0; c < v.size(); ++c) row.setTextMatrix(std::max(rowNumber, 1), c, v[c]);
            }
        }
        return true;
    }

    void print() const {
        if (tableField >= 0) {
            QStringList cells;
            for (int c = 0; c < row.cols(); ++c) cells << row.textMatrix(std::max(rowNumber, 1), c);
            std::printf("owner.row=%s\n", cells.join(QLatin1Char('|')).toUtf8().constData());
        } else {
            std::printf("owner.field=%s\n", fieldValue.toUtf8().constData());
        }
    }
};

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
    QString documentKind;
    QString ownerFile;
    QString screenshot;
    QString valuesFile;
    int closeAfter = -1;
    for (int i = 2; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--program-folder")) programFolder = args[i + 1];
        else if (args[i] == QLatin1String("--close-after")) closeAfter = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--document")) documentKind = args[i + 1];
        else if (args[i] == QLatin1String("--owner")) ownerFile = args[i + 1];
        else if (args[i] == QLatin1String("--screenshot")) screenshot = args[i + 1];
        else if (args[i] == QLatin1String("--values")) valuesFile = args[i + 1];
    }
    QList<QStringList> values;
    if (!valuesFile.isEmpty()) {
        QFile file(valuesFile);
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTemplateBytes) {
            std::fprintf(stderr, "cannot read the values file (missing, unreadable or over 1 MB)\n");
            return 2;
        }
        for (QString line : QString::fromUtf8(file.read(kMaxTemplateBytes)).split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            const qsizetype bar = line.indexOf(QLatin1Char('|'));
            if (bar > 0)
                values << QStringList{line.left(bar),
                                      line.mid(bar + 1).replace(QStringLiteral("<ENTER>"), QStringLiteral("\r\n"))};
        }
    }
    HarnessOwner owner;
    QWidget ownerWindow;
    if (!ownerFile.isEmpty() && !owner.read(ownerFile)) {
        std::fprintf(stderr, "cannot read the owner file (missing, unreadable or over 1 MB)\n");
        return 2;
    }
    ownerWindow.setWindowTitle(owner.title);
    attachOwnerWindow(ownerWindow, owner);

    QtPrompts prompts;
    MemorySettingsStore settings;
    NoStorage storage;
    AesPasswordCipher cipher(passPhraseSetting(settings));
    SettingsValueStorage documentStorage(settings, prompts, cipher, programFolder, {});
    SettingsWindowServices services;
    services.prompts = &prompts;
    services.settings = &settings;
    services.storage = documentKind.isEmpty() ? static_cast<SettingsWindowStorage*>(&storage) : &documentStorage;
    services.programFolder = programFolder;
    services.texts = *texts;

    SettingsWindowOpening opening = SettingsWindowOpening::forSettings(QStringLiteral("Harness"), false, false);
    if (!documentKind.isEmpty()) {
        opening.rejim = false;
        opening.sRVers = documentKind;
        opening.formname = documentKind;
        opening.isOwner = owner.title;
        opening.rowMain = owner.tableField >= 0 ? owner.rowNumber : -1;
        opening.qMain = owner.tableField;
        opening.kMain = owner.tableField >= 0 ? owner.tableField : owner.fieldIndex;
    }
    SettingsWindow window(opening, services);
    window.resize(760, 560);
    if (closeAfter >= 0) {
        QTimer::singleShot(closeAfter, &window, [&window, &screenshot, &values, documentMode = !opening.rejim] {
            for (const QStringList& value : values)
                window.pages().setFieldText(window.elementOfKey(value[0]), value[1]);
            if (!screenshot.isEmpty()) window.grab().save(screenshot);
            if (documentMode) window.SaveSettingsCommand(true);
            else window.okButton()->click();
        });
    }
    const int result = window.exec();

    const DocumentDefinition& d = window.settingsTemplate().definition;
    for (int f = 0; f < d.fieldCount(); ++f) {
        const std::optional<QString> value = window.pages().fieldText(elementNumber(1, f));
        if (!value) continue;
        const QString shown = d.sFieldControlKinds[f] == QStringLiteral("Пароль") ? QString(value->size(), QLatin1Char('*'))
                                                                                 : *value;
        std::printf("%s=%s\n", d.sFieldKeys[f].toUtf8().constData(), shown.toUtf8().constData());
    }
    if (!ownerFile.isEmpty()) owner.print();
    std::printf("result=%s\n", result == QDialog::Accepted ? "OK" : "Cancel");
    return 0;
}
