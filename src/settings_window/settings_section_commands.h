#pragma once

#include <QString>

#include <functional>

namespace veredan {

class DocumentPages;
class Prompts;

// The settings window's commands on section copies and their fields, over
// the shared section-copy code of the pages: add a copy of the selected
// tab's section, delete the selected copy, empty every field or one group of
// fields, and tell whether a copy holds data.
class SettingsSectionCommands {
public:
    // createFile rebuilds the page set from scratch (every copy reset, pages
    // built again, default table rows); markModified sets the window's
    // modified mark and refreshes its caption.
    SettingsSectionCommands(DocumentPages& pages, Prompts& prompts, std::function<void()> createFile,
                            std::function<void()> markModified);

    // "RAdd": a copy of the selected tab's section, with the refusals' messages.
    void addSection();
    // "RDel" (УдалитьРаздел): the selected copy, with its tab when another copy
    // of the kind is present, else in place.
    void deleteSection();
    // ОчиститьПоля after "Данное действие невозможно отменить. Очистить поля?":
    // -1 every field (the page set built again), 0 the printed-document fields
    // (keys beginning "NotXML_"), 1 the others.
    void ОчиститьПоля(int iClearMode);
    // ОчиститьГруппуПолей: in every present copy, the texts, lists and tables of
    // the group emptied; dates, passwords and check boxes kept.
    void ОчиститьГруппуПолей(int iClearMode);
    // РазделЗаполнен: whether the fields of the kind whose key is `text`, in
    // the copy its digits name (1 without digits), hold data: a date other than
    // today, a table with data, or a non-empty value.
    bool РазделЗаполнен(const QString& text) const;

private:
    DocumentPages& m_pages;
    Prompts& m_prompts;
    std::function<void()> m_createFile;
    std::function<void()> m_markModified;
};

}  // namespace veredan
