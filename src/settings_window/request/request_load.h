#pragma once

namespace veredan {

class DocumentPages;
class Prompts;
class SettingsStore;
struct SettingsTemplate;
struct SettingsWindowOpening;

// The values of a document-mode settings window: the printed-document fields
// ("NotXML_" keys) from the owner's field or table row, then the request
// document that the owner keeps as text, read into the page field by field.
// A new "Declarant" request gets today's entry date and, when the user's
// settings remember a declarant ("МПЗаявительСведXML"), that declarant's
// data; such a window opens marked as changed. A text that does not parse is
// reported and leaves the page as built. The declarant kind the document
// names ticks the window's declarant menu.
void LoadRequestDocument(const SettingsTemplate& settingsTemplate, const SettingsWindowOpening& opening,
                         DocumentPages& pages, SettingsStore& settings, Prompts& prompts);

}  // namespace veredan
