#pragma once

#include <QString>

#include "settings_window/request/request_page.h"

namespace veredan {

class DocumentPages;
class PasswordCipher;
class Prompts;
class SettingsSaveRun;
struct SettingsTemplate;
struct SettingsWindowOpening;

struct RequestSaveServices {
    Prompts& prompts;
    PasswordCipher& cipher;
    QString programFolder;  // the window's list and table-settings files
};

// The declarant kind the window's kind menu shows; no declarant request
// when the window has no such menu.
DeclarantChoice declarantChoiceOf(const SettingsTemplate& settingsTemplate, const DocumentPages& pages);

// The save of a document-mode window, on a started run: checks that the page
// holds what the printed and the electronic document need (asking where the
// user may go on), validates the electronic fields, builds the request
// document, warns where printed and electronic values disagree, then writes
// the printed values and the document text into the owner (its row or its
// fields). Nothing reaches the owner when the save stops before. The page
// itself receives one text: "добавлены сведения" in its first printed field
// when every printed field is empty but electronic data was entered.
// True when the save ran to its end without a failure.
bool SaveRequestDocument(SettingsSaveRun& run, const SettingsTemplate& settingsTemplate,
                         const SettingsWindowOpening& opening, DocumentPages& pages, const DeclarantChoice& declarant,
                         const RequestSaveServices& services);

}  // namespace veredan
