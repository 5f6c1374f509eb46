// The per-user settings as the program reads them at start-up and when a new
// document is made: window placements, recent files, remembered folders and
// the remembered field values. Each input line "key=value" is stored under
// that key in both sections.
#include <QHash>

#include "document/document_definition.h"
#include "fuzz_input.h"
#include "platform/settings_store.h"
#include "document/remembered_values.h"
#include "shell/recent_files.h"
#include "platform/window_placement.h"
#include "shell/working_folders.h"

namespace veredan::fuzz {
namespace {

// An in-memory receiver for loadRememberedValues: the hash keeps one text per element number, and
// setting the same element again replaces the earlier text.
class ValuesInMemory final : public RememberedValuesTarget {
public:
    // Copy 1 alone counts as present, for whatever element is asked about.
    bool copyPresent(int, int copy) const override { return copy == 1; }
    // QHash::value gives a default QString for an element not set yet, so the optional returned
    // here holds a value even then, and never nullopt.
    std::optional<QString> valueText(int element) const override { return m_values.value(element); }
    bool setValueText(int element, const QString& text) override {
        m_values.insert(element, text);
        return true;
    }

private:
    QHash<int, QString> m_values;
};

}  // namespace
}  // namespace veredan::fuzz

// The results are discarded, so an input fails only by a crash, a hang or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace veredan;
    // Static, so the definition is built on the first input and reused by later ones, while the
    // settings below start empty for each input.
    static const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    MemorySettingsStore settings;
    const QStringList lines = QString::fromUtf8(fuzz::bytesOf(data, size)).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // The split is at the first equals sign: "a=b=c" stores "b=c" under "a", and "=x" stores
        // "x" under an empty key.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        for (const QString& section : {kSettingsSection, kUserSection})
            settings.setValue(section, line.left(equals), line.mid(equals + 1));
    }

    // The second layout has a screen at negative coordinates, x from -1280 to -1, beside the one
    // starting at 0.
    const ScreenLayout screens[] = {
        {{QRect(0, 0, 1600, 860)}, 0, 96, 96},
        {{QRect(0, 0, 1920, 1080), QRect(-1280, -200, 1280, 1024)}, 1, 144, 144},
    };
    for (const ScreenLayout& layout : screens) {
        for (const char* window : {"Main", "View", "SH", "frmClsf"})
            (void)restoreWindowPlacement(settings, QString::fromLatin1(window), layout);
    }
    (void)readRecentEntries(settings);
    (void)readRememberedFolders(settings, QStringLiteral("/nonexistent/program"));

    fuzz::ValuesInMemory target;
    const QList<SectionTab> tabs = {{QStringLiteral("Титульный"), QStringLiteral("Титульный")},
                                    {QStringLiteral("Настройки"), QStringLiteral("Настройки")},
                                    {QStringLiteral("Чертеж"), QStringLiteral("Чертеж 1")}};
    for (const char* section : {"Титульный", "Настройки", "Чертеж"}) {
        const QString key = QString::fromUtf8(section);
        // The section number picks the entry whose field key is handed over as the first field.
        const int kind = definition.НомерРаздела(key);
        const QString first = definition.sFieldKeys.value(definition.lSectionKindFirstFields.value(kind));
        loadRememberedValues(definition, settings, tabs, key, first, kToLastField, target);
    }
    return 0;
}
