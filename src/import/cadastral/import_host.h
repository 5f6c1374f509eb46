#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace veredan {

class DocumentDefinition;
class GridModel;

// The one way in which the importers reach the open document: the selected
// tab, its section copy, the fields and tables of a copy, the copy commands,
// the modified mark, the window title, the recent files and the status text.
// Element numbers are (copy - 1) * 1000 + field index.
class ImportHost {
public:
    virtual ~ImportHost() = default;

    virtual const DocumentDefinition& definition() const = 0;

    // --- Tabs and section copies ---
    virtual int tabCount() const = 0;
    // Section-kind key, caption and copy number of the selected tab; "", ""
    // and 0 when no tab is selected.
    virtual QString selectedTabKey() const = 0;
    virtual QString selectedTabCaption() const = 0;
    virtual int selectedTabCopy() const = 0;
    virtual bool copyPresent(int kind, int copy) const = 0;
    // The highest copy number handed out for the kind.
    virtual int copyCount(int kind) const = 0;
    // Adds the next copy of the kind (an empty key means the selected tab's,
    // and is written back); refusals are reported as the pages report them.
    virtual void ДобавитьРаздел(QString& sectionKey, bool quiet) = 0;
    // Takes back the copy just added for an import that then stopped: the
    // selected tab's copy, when it is `copy`, is removed as the section
    // delete removes it, the kind's count of copies is countBefore again and
    // the tab of shownCopy is selected. The modified mark is left alone.
    virtual void withdrawAddedCopy(int copy, int countBefore, int shownCopy) = 0;
    // Empties the fields of a section copy.
    virtual void очиститьВкладку(const QString& sectionKey, int copy) = 0;
    // Leaves one empty data row in the grid.
    virtual void ОчиститьТаблицу(GridModel* grid) = 0;
    // Hides the in-grid editors.
    virtual void УбратьКомбо() = 0;

    // --- Field values by element; nothing (or false) without such a control ---
    virtual std::optional<QString> fieldText(int element) const = 0;
    virtual bool setFieldText(int element, const QString& text) = 0;
    virtual std::optional<QDate> fieldDate(int element) const = 0;
    virtual std::optional<bool> fieldChecked(int element) const = 0;
    virtual GridModel* grid(int element) const = 0;
    // Raised while the program writes into grids.
    virtual void setGridUpdating(bool raised) = 0;

    // --- The window ---
    virtual bool modified() const = 0;
    virtual void setModified(bool modified) = 0;
    virtual void refreshTitle() = 0;        // ЗаголовокОкна
    virtual void rememberRecentFile() = 0;  // ПоследнийФайл
    virtual void showStatus(const QString& text) = 0;

    // --- Section-kind flags of the definition, by kind index ---
    bool isGraphicKind(int kind) const;
    bool isMultiCopyKind(int kind) const;
    // Index of the selected tab's section kind; -1 when none.
    int selectedKind() const;
};

}  // namespace veredan
