/*
 * In-memory fakes for what an import works with: the document it writes to, the dialogs it opens
 * and the schema driver it runs. They record calls in public lists and members, which a test reads
 * after the run. The host also keeps field texts and tables, so a stored text can be read back
 * through the same interface. Texts and tables are both held by element number, which is built
 * from a field key and a copy.
 */
#pragma once

#include <QMap>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "import/cadastral/import_dialogs.h"
#include "import/cadastral/import_host.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/schema_drivers.h"
#include "platform/grid_model.h"
#include "platform/xml/xml_document.h"

namespace veredan::testing {

// An open document in memory: a definition (the built-in one unless given),
// one selected tab, field texts and bare tables by element. Records every
// status text and every write.
class FakeImportHost final : public ImportHost {
public:
    explicit FakeImportHost(DocumentDefinition definition = DocumentDefinition::buildBuiltin())
        : m_definition(std::move(definition)) {}

    // A table of the field with that key in a copy: a caption row and one empty row.
    GridModel& addGrid(const QString& key, int columns = 12, int copy = 1) {
        auto grid = std::make_unique<GridModel>(2, columns);
        GridModel& added = *grid;
        // Storing under an element that already has a grid destroys the old one, so a reference
        // from an earlier call with the same key and copy dangles. The new reference is taken
        // before the move because the local pointer is empty afterwards.
        grids[element(key, copy)] = std::move(grid);
        return added;
    }
    int element(const QString& key, int copy = 1) const { return elementNumber(copy, m_definition.НомерЗакладки(key)); }

    const DocumentDefinition& definition() const override { return m_definition; }
    int tabCount() const override { return 6; }
    QString selectedTabKey() const override { return QStringLiteral("Чертеж"); }
    QString selectedTabCaption() const override { return QStringLiteral("Чертеж"); }
    int selectedTabCopy() const override { return 1; }
    // Copy 1 is present on whatever tab is asked for, in step with copyCount(); adding a section
    // below only logs and changes neither answer.
    bool copyPresent(int, int copy) const override { return copy == 1; }
    int copyCount(int) const override { return 1; }
    void ДобавитьРаздел(QString&, bool) override { writes.append(QStringLiteral("add section")); }
    void withdrawAddedCopy(int, int, int) override { writes.append(QStringLiteral("withdraw section")); }
    void очиститьВкладку(const QString&, int) override { writes.append(QStringLiteral("clear copy")); }
    void ОчиститьТаблицу(GridModel*) override { writes.append(QStringLiteral("clear table")); }
    void УбратьКомбо() override {}
    // No value means that the element was not filled, which differs from a field holding an empty
    // text.
    std::optional<QString> fieldText(int element) const override {
        return texts.contains(element) ? std::optional<QString>(texts.value(element)) : std::nullopt;
    }
    // The log entry carries the element number alone, such as "field 12"; the text itself goes
    // into texts.
    bool setFieldText(int element, const QString& text) override {
        writes.append(QStringLiteral("field %1").arg(element));
        texts.insert(element, text);
        return true;
    }
    std::optional<QDate> fieldDate(int) const override { return std::nullopt; }
    std::optional<bool> fieldChecked(int) const override { return std::nullopt; }
    GridModel* grid(int element) const override {
        const auto it = grids.find(element);
        return it == grids.end() ? nullptr : it->second.get();
    }
    void setGridUpdating(bool raised) override { gridUpdating = raised; }
    bool modified() const override { return isModified; }
    // Logged for false as well, so lowering the mark also counts as a write.
    void setModified(bool value) override {
        writes.append(QStringLiteral("modified"));
        isModified = value;
    }
    void refreshTitle() override {}
    void rememberRecentFile() override { writes.append(QStringLiteral("recent file")); }
    void showStatus(const QString& text) override { statuses.append(text); }

    QString lastStatus() const { return statuses.isEmpty() ? QString() : statuses.constLast(); }

    QMap<int, QString> texts;
    std::map<int, std::unique_ptr<GridModel>> grids;
    QStringList statuses;
    // One list for all kinds of write, so their order relative to each other can be checked.
    QStringList writes;
    bool gridUpdating = true;
    bool isModified = false;

private:
    DocumentDefinition m_definition;
};

// Dialogs that are never expected during the command itself: each call is recorded and cancelled.
class ScriptedImportDialogs final : public ImportDialogs {
public:
    bool showInsertionOptions(const ImportState&) override { return record("insertion options"); }
    bool chooseDefaultStyles(QString&, QString&, QString&, QString&) override { return record("default styles"); }
    bool chooseParcels(ImportState&, const ImportHost&) override { return record("parcels"); }
    bool chooseExchangeFileItems(ImportState&) override { return record("exchange file items"); }
    bool chooseCadastralPlanOptions(ImportState&, const ImportHost&) override { return record("cadastral plan options"); }
    bool chooseOne(const QString&, const std::vector<std::pair<QString, int>>&, int&) override {
        return record("choose one");
    }
    QStringList shown;

private:
    // The false result stands for a cancelled dialog; the callers leave their reference parameters
    // as they were.
    bool record(const char* name) {
        shown.append(QString::fromUtf8(name));
        return false;
    }
};

// A driver that remembers what it was handed and may act like a driver that
// refuses or completes.
class RecordingDriver final : public SchemaDriver {
public:
    explicit RecordingDriver(QString name) : m_name(std::move(name)) {}
    void run(ImportSession& session, int argument) override {
        calls.append({m_name, argument});
        // The root name and text are those of the last run only, while calls grows with each run.
        rootName = session.document.rootElement().name();
        documentText = session.document.documentNode().text();
        // Runs last, so the action may change the session without altering what was recorded. With
        // no action set the call must be skipped, as an empty std::function throws.
        if (action) action(session);
    }
    struct Call {
        QString driver;
        int argument;
    };
    QList<Call> calls;
    QString rootName;
    QString documentText;
    std::function<void(ImportSession&)> action;

private:
    QString m_name;
};

}  // namespace veredan::testing
