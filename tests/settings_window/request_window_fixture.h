#pragma once

#include <QMap>
#include <QStatusBar>
#include <QWidget>

#include <memory>

#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "platform/grid_model.h"
#include "platform/password_cipher.h"
#include "settings_document_fixture.h"
#include "settings_window/owner_window.h"
#include "settings_window/settings_value_storage.h"
#include "settings_window/settings_window.h"
#include "settings_window_fixture.h"

namespace veredan::testing {

// Encrypts every secret to the same bytes, which are no text, and notes the secrets.
class FixedCipher final : public PasswordCipher {
public:
    std::optional<QByteArray> encrypt(const QString& secret) override {
        secrets << secret;
        if (fails) return std::nullopt;
        return QByteArray("\x00\x01<&\xff", 5);
    }
    bool fails = false;
    QStringList secrets;
};

// An owner whose field texts are recorded and whose one table (field 1,
// element 1) has two printed-document columns (kind 20) and the document
// column last. Its row 2 holds "было 1", "было 2" and a request document
// whose fields no test template has (so loading it fills nothing).
inline const QString kOldRequest = QStringLiteral("<Old><Value>было 3</Value></Old>");

class RecordingOwner final : public OwnerWindow {
public:
    explicit RecordingOwner(bool settingsWindow = false) : m_settingsWindow(settingsWindow), table(3, 4) {
        d.sFieldKeys = {"Поле", "Заявления", "Итог"};
        d.sFieldCaptions = {"Поле", "Заявления", "Итог"};
        d.sColumnTables = {"Заявления", "Заявления", "Заявления"};
        d.sColumnKeys = {"ОУХарЧасти", "Вид", "XML"};
        d.sColumnCaptions = {"Характеристика", "Вид", "XML"};
        d.sColumnKinds = {"20", "20", ""};
        for (int c = 1; c < 3; ++c) table.setTextMatrix(2, c, QStringLiteral("было %1").arg(c));
        table.setTextMatrix(2, 3, kOldRequest);
    }
    QString caption() const override { return QStringLiteral("План участка"); }
    bool isSettingsWindow() const override { return m_settingsWindow; }
    const DocumentDefinition& definition() const override { return d; }
    GridModel* grid(int element) const override { return element == 1 ? &table : nullptr; }
    bool setFieldText(int element, const QString& text) override {
        fields[element] = text;
        return true;
    }

    DocumentDefinition d;
    bool m_settingsWindow;
    mutable GridModel table;
    QMap<int, QString> fields;

    QStringList row(int r = 2) const {
        QStringList cells;
        for (int c = 1; c < table.cols(); ++c) cells << table.textMatrix(r, c);
        return cells;
    }
};

class NoLoadStorage final : public SettingsWindowStorage {
public:
    void loadValues(const SettingsTemplate&, const SettingsWindowOpening&, DocumentPages&) override {}
    bool saveValues(const SettingsTemplate&, const SettingsWindowOpening&, const DocumentPages&) override {
        return false;
    }
};

// A document-mode window of one request kind over a recording owner.
struct RequestWindow {
    SettingsWindowFixture fx;
    RecordingOwner owner;
    QWidget ownerWindow;
    NoLoadStorage noLoad;
    FixedCipher cipher;
    QStringList shownProtocols;
    std::unique_ptr<SettingsValueStorage> saving;
    std::unique_ptr<SettingsWindow> window;

    // rowMain 2 of the owner's table; -1 edits the owner's fields instead.
    // With saving the window loads and saves through the settings storage.
    RequestWindow(const QString& kind, const QStringList& fields, const QStringList& columns = {},
                  const QString& dictionary = {}, bool withSaving = false, int rowMain = 2, bool settingsOwner = false)
        : owner(settingsOwner) {
        if (withSaving)
            saving = std::make_unique<SettingsValueStorage>(
                fx.settings, fx.prompts, cipher, fx.home.path(),
                [this](const QString& text, const QString&) { shownProtocols << text; });
        fx.settings.setValue("User", "QNewPart", "0");
        ownerWindow.setWindowTitle(owner.caption());
        attachOwnerWindow(ownerWindow, owner);
        SettingsWindowOpening opening = requestOpening(kind);
        opening.isOwner = owner.caption();
        opening.rowMain = rowMain;
        opening.qMain = rowMain > 0 ? 1 : 2;
        opening.kMain = rowMain > 0 ? 1 : 0;
        SettingsTemplateTexts texts;
        texts.sectionKinds = kindRecord(kind);
        texts.fields = fields.join(QString());
        texts.gridColumns = columns.join(QString());
        texts.dictionary = dictionary;
        SettingsWindowServices services = fx.services(texts);
        services.storage = saving ? static_cast<SettingsWindowStorage*>(saving.get()) : &noLoad;
        window = std::make_unique<SettingsWindow>(opening, services);
        window->resize(700, 480);
        window->show();
    }
    ~RequestWindow() { detachOwnerWindow(ownerWindow); }

    DocumentPages& pages() const { return window->pages(); }
    int element(const QString& key, int copy = 1) const {
        return elementNumber(copy, pages().definition().НомерЗакладки(key));
    }
    void setText(const QString& key, const QString& text) const { pages().setFieldText(element(key), text); }
    // Fills a table's grid: one list of cells (from column 1) per row.
    void setRows(const QString& key, const QList<QStringList>& rows) const {
        GridModel* grid = pages().grid(element(key));
        grid->setRows(int(rows.size()) + 1);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) grid->setTextMatrix(r + 1, c + 1, rows[r][c]);
    }
    QString status() const { return window->statusBar()->currentMessage(); }
};

}  // namespace veredan::testing
