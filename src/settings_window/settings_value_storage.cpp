#include "settings_window/settings_value_storage.h"

#include <QDate>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "common/numbers.h"
#include "common/program_names.h"
#include "common/text_helpers.h"
#include "document/dictionary_lookup.h"
#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "document/element_registry.h"
#include "editing/classifier_lookups.h"
#include "output/protocol/protocol.h"
#include "platform/password_cipher.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "platform/status_sink.h"
#include "settings_window/printed_only_keys.h"
#include "settings_window/request/request_load.h"
#include "settings_window/request/request_page.h"
#include "settings_window/request/request_save.h"
#include "settings_window/settings_save_steps.h"
#include "settings_window/settings_template.h"
#include "settings_window/settings_window_files.h"
#include "settings_window/settings_window_opening.h"
#include "settings_window/shown_field_text.h"

namespace veredan {
namespace {

// Dates are stored in fixed forms, never in the form of the user's locale.
const QString kDateRecordFormat = QStringLiteral("dd.MM.yyyy");
const QString kIsoDateFormat = QStringLiteral("yyyy-MM-dd");

bool isKind(const QString& kind, const char* name) { return kind == QString::fromUtf8(name); }

bool isCheckedKind(const QString& kind) { return isKind(kind, "ГалочкаДа") || isKind(kind, "ГалочкаНет"); }

bool isNotStored(const QString& key, const QString& kind) {
    return key.isEmpty() || key.startsWith(kPrintedOnlyPrefix) || isKind(kind, "Разделитель") ||
           isKind(kind, "Таблица");
}

}  // namespace

QString builtinSettingsValue(const QString& fieldKey) {
    if (fieldKey == QStringLiteral("МПТаврелОбновление"))
        return QStringLiteral("https://veredan.example/webservices/update/");
    if (fieldKey == QStringLiteral("МПТаврел")) return kServiceUrl;
    if (fieldKey == QStringLiteral("МППортал"))
        return QStringLiteral("https://portal.veredan.example:4433/cxf/External?wsdl/");
    if (fieldKey == QStringLiteral("МПСертификат")) return QStringLiteral("Тестовый сертификат");
    return QString();
}

SettingsValueStorage::SettingsValueStorage(SettingsStore& settings, Prompts& prompts, PasswordCipher& cipher,
                                           QString programFolder, ProtocolViewer showProtocol)
    : m_settings(settings),
      m_prompts(prompts),
      m_cipher(cipher),
      m_programFolder(std::move(programFolder)),
      m_showProtocol(std::move(showProtocol)) {}

void SettingsValueStorage::loadValues(const SettingsTemplate& settingsTemplate, const SettingsWindowOpening& opening,
                                      DocumentPages& pages) {
    if (!opening.rejim) return LoadRequestDocument(settingsTemplate, opening, pages, m_settings, m_prompts);
    pages.status().showStatus(QStringLiteral("Открытие"));
    const QStringList& keys = settingsTemplate.definition.sFieldKeys;
    for (int field = 0; field < keys.size() && isFieldIndex(field); ++field)
        if (!keys.at(field).isEmpty()) loadField(settingsTemplate, field, pages);
    pages.status().showStatus(QStringLiteral("Открыто."));
}

void SettingsValueStorage::loadField(const SettingsTemplate& t, int field, DocumentPages& pages) {
    const QString key = t.definition.sFieldKeys.at(field);
    const QString kind = t.definition.sFieldControlKinds.value(field);
    const int element = elementNumber(1, field);
    auto record = [&](const QString& defaultValue) { return m_settings.value(kSettingsSection, key, defaultValue); };

    if (isKind(kind, "ТекстДата")) {
        // Stored as yyyy-MM-dd, shown as dd.MM.yyyy; a record in another form is shown as it is.
        const QString stored = record(QString());
        const QDate date = QDate::fromString(stored, kIsoDateFormat);
        pages.setFieldText(element, date.isValid() ? date.toString(kDateRecordFormat) : stored);
    } else if (isKind(kind, "Дата")) {
        const QDate date = QDate::fromString(record(QString()), kDateRecordFormat);
        pages.setFieldDate(element, date.isValid() ? date : QDate::currentDate());
    } else if (isCheckedKind(kind)) {
        const QString stored = record(isKind(kind, "ГалочкаДа") ? QStringLiteral("1") : QStringLiteral("0"));
        pages.setFieldChecked(element, ReadLeadingNumber(stored) != 0);
    } else if (isKind(kind, "Исправить")) {
        pages.setFieldText(element, record(QString()));
    } else if (isKind(kind, "Пароль")) {
        // The stored password is never read back into the window; the field
        // only tells whether one is stored.
        ShowLoadedPasswordField(pages, element, !m_settings.bytesValue(kSettingsSection, key).isEmpty());
    } else if (isKind(kind, "Таблица")) {
        // A table has no settings record.
    } else {
        const QString builtin = builtinSettingsValue(key);
        QString text = builtin.isEmpty() ? record(QString()) : builtin;
        const QString classifier = t.definition.sFieldDictionaries.value(field);
        if (builtin.isEmpty() && !t.isReadOnly(field) && IsCodedClassifier(classifier)) {
            // A code the classifier lacks is shown as stored, so that the next save keeps it.
            const QString shown = ClassifierTextOfCode(t.definition, text, classifier);
            if (!shown.isEmpty()) text = shown;
        }
        ShowFieldText(pages, element, text);
    }
}

bool SettingsValueStorage::saveValues(const SettingsTemplate& t, const SettingsWindowOpening& opening,
                                      const DocumentPages& pages) {
    SettingsSaveRun run(m_prompts, pages.status(), m_programFolder, m_showProtocol, opening.formname);
    if (!opening.rejim) {
        // Document mode writes its values into the owner as a request document.
        // The window's own pages receive one text of that save (see SaveRequestDocument).
        RequestSaveServices services{m_prompts, m_cipher, m_programFolder};
        return SaveRequestDocument(run, t, opening, const_cast<DocumentPages&>(pages), declarantChoiceOf(t, pages),
                                   services);
    }
    const DocumentDefinition& d = t.definition;
    // Settings mode has one copy of its one tab: the element of a field is its index.
    const int fieldCount = int(std::min<qsizetype>(d.sFieldCaptions.size(), kFieldsPerCopy));
    for (int field = 0; field < fieldCount; ++field) {
        const QString key = d.sFieldKeys.value(field);
        const QString kind = d.sFieldControlKinds.value(field);
        if (key.isEmpty() || key.startsWith(kPrintedOnlyPrefix) || !isValidatedKind(kind)) continue;
        // Settings mode holds no representative data.
        run.validateElement(t, pages, field, {true, opening.filtrDoc});
    }
    if (run.stoppedByErrors()) return false;
    // The warnings are asked about before anything is written, so that
    // "ОК" - не сохранять stores nothing.
    if (run.stoppedByWarnings()) return false;

    bool allStored = true;
    for (int field = 0; field < fieldCount; ++field)
        if (!isNotStored(d.sFieldKeys.value(field), d.sFieldControlKinds.value(field)))
            allStored = storeField(t, field, pages) && allStored;
    return run.finish(t, pages, m_programFolder,
                      allStored ? QString()
                                : QStringLiteral("1 Пароль не удалось зашифровать; сохраненный ранее пароль оставлен "
                                                 "без изменений"));
}

bool SettingsValueStorage::storeField(const SettingsTemplate& t, int field, const DocumentPages& pages) {
    const DocumentDefinition& d = t.definition;
    const QString key = d.sFieldKeys.value(field);
    const QString kind = d.sFieldControlKinds.value(field);
    const int element = elementNumber(1, field);

    if (isKind(kind, "Пароль")) {
        // A password field left untouched keeps the record stored earlier
        // (renewed when the cipher now writes under another key); one the
        // user emptied stores empty.
        const std::optional<QString> typed = PasswordToStore(pages, element);
        if (!typed) {
            const QByteArray stored = m_settings.bytesValue(kSettingsSection, key);
            if (stored.isEmpty()) return true;
            if (const std::optional<QByteArray> renewed = m_cipher.renewed(stored))
                m_settings.setBytesValue(kSettingsSection, key, *renewed);
            return true;
        }
        const QString& secret = *typed;
        if (secret.isEmpty()) {
            m_settings.setBytesValue(kSettingsSection, key, QByteArray());
            return true;
        }
        const std::optional<QByteArray> record = m_cipher.encrypt(secret);
        if (!record) return false;  // the old record stays; never a clear text
        m_settings.setBytesValue(kSettingsSection, key, *record);
        return true;
    }
    if (isCheckedKind(kind)) {
        m_settings.setValue(kSettingsSection, key,
                            pages.fieldChecked(element).value_or(false) ? QStringLiteral("1") : QStringLiteral("0"));
        return true;
    }
    if (isKind(kind, "Дата")) {
        const std::optional<QDate> date = pages.fieldDate(element);
        m_settings.setValue(kSettingsSection, key, date ? date->toString(kDateRecordFormat) : QString());
        return true;
    }

    QString text = pages.fieldText(element).value_or(QString());
    const QString classifier = d.sFieldDictionaries.value(field);
    if (isKind(kind, "ТекстДата")) {
        text = ToIsoDate(text);
    } else if (isKind(kind, "Комбо") && !classifier.isEmpty() && classifier != QLatin1String("dVibrat")) {
        // The code of the shown text; a text the classifier lacks is kept as it stands.
        const QString code = НайтиВКлассификаторе(d, text, classifier);
        if (!code.isEmpty()) text = code;
    } else {
        const bool unchanged = isKind(kind, "Обзор") || !d.sFieldDictionaries.value(field).isEmpty();
        if (!unchanged) text = CleanCellText(text, false);
        if (text == QLatin1String("-")) text.clear();
        const QString lengthRule = t.kolSimvM.value(field);
        // Only a rule that begins with a positive number cuts: a damaged rule never empties the value.
        const double limit = ReadLeadingNumber(lengthRule);
        if (!lengthRule.isEmpty() && lengthRule.at(0).isDigit() && limit >= 1 && limit < text.size())
            text.truncate(qsizetype(limit));
    }
    m_settings.setValue(kSettingsSection, key, text);
    return true;
}

}  // namespace veredan
