#pragma once

#include <QString>

namespace veredan {

class DocumentDefinition;

// The text of the first hint, in table order, whose field key equals the key
// exactly (letter case matters); "" when there is none. The hint's section is
// not looked at.
QString найтиПодсказку(const DocumentDefinition& definition, const QString& key);

// The information panel's text for a section: its section-wide hint, then
// every field hint under a "# " heading with the field's caption (or
// "Таблица: " and the hint's note for a key that is no field key). Lines are
// joined by CR LF; "" when the section has no hints.
QString composeSectionHints(const DocumentDefinition& definition, const QString& sectionKey);

// The hint of grid column `gridColumn` (1-based) of table field `tableField`:
// "Таблица: <table caption> - <column caption>", CR LF, four blanks and the
// hint; "" when the column has no hint or does not exist.
QString composeColumnHint(const DocumentDefinition& definition, int tableField, int gridColumn);

// The hint of a field: the caption label's text, CR LF, four blanks and the
// hint of the field's key; "" when the key has no hint.
QString composeFieldHint(const DocumentDefinition& definition, int fieldIndex, const QString& captionText);

// What the panel shows for a composed hint: "Подсказка не найдена." for an
// empty one; otherwise every line feed followed by four blanks (so each line
// after the first stands four blanks further in) and no tab characters.
QString hintPanelText(const QString& composed);

}  // namespace veredan
