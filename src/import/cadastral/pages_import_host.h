#pragma once

#include <functional>

#include "import/cadastral/import_host.h"

namespace veredan {

class DocumentPages;
class StatusSink;

// What the import needs of the main window beyond its pages.
struct ImportWindowLinks {
    std::function<void()> refreshTitle;        // ЗаголовокОкна
    std::function<void()> rememberRecentFile;  // ПоследнийФайл
};

// The import's view of the open document, over the document's pages. The
// main window creates one per import with its status bar and its title and
// recent-file commands.
class PagesImportHost final : public ImportHost {
public:
    PagesImportHost(DocumentPages& pages, StatusSink& status, ImportWindowLinks links = {});

    const DocumentDefinition& definition() const override;
    int tabCount() const override;
    QString selectedTabKey() const override;
    QString selectedTabCaption() const override;
    int selectedTabCopy() const override;
    bool copyPresent(int kind, int copy) const override;
    int copyCount(int kind) const override;
    void ДобавитьРаздел(QString& sectionKey, bool quiet) override;
    void withdrawAddedCopy(int copy, int countBefore, int shownCopy) override;
    void очиститьВкладку(const QString& sectionKey, int copy) override;
    void ОчиститьТаблицу(GridModel* grid) override;
    void УбратьКомбо() override;
    std::optional<QString> fieldText(int element) const override;
    bool setFieldText(int element, const QString& text) override;
    std::optional<QDate> fieldDate(int element) const override;
    std::optional<bool> fieldChecked(int element) const override;
    GridModel* grid(int element) const override;
    void setGridUpdating(bool raised) override;
    bool modified() const override;
    void setModified(bool modified) override;
    void refreshTitle() override;
    void rememberRecentFile() override;
    void showStatus(const QString& text) override;

private:
    DocumentPages& m_pages;
    StatusSink& m_status;
    ImportWindowLinks m_links;
};

}  // namespace veredan
