/*
 * Finds hint texts in the definition's hint lists, whose entries belong together by index, and
 * composes them for a section, a grid column or a field. The section text walks the whole table,
 * while the column and field texts take the first match of найтиПодсказку and stay empty without
 * one. hintPanelText is the last step, turning a composed text into what the panel shows.
 */
#include "document/hints.h"

#include "document/document_definition.h"

namespace veredan {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kIndent = QStringLiteral("    ");

// Lists that run side by side may differ in length; a missing entry reads as empty.
QString at(const QStringList& list, int index) {
    return index >= 0 && index < list.size() ? list[index] : QString();
}

}  // namespace

QString найтиПодсказку(const DocumentDefinition& definition, const QString& key) {
    const int count = int(definition.sHintFieldKeys.size());
    for (int i = 0; i < count; ++i) {
        if (definition.sHintFieldKeys[i] == key) return at(definition.sHintTexts, i);
    }
    return QString();
}

QString composeSectionHints(const DocumentDefinition& definition, const QString& sectionKey) {
    QString text;
    const int count = int(definition.sHintSectionKinds.size());
    for (int i = 0; i < count; ++i) {
        if (definition.sHintSectionKinds[i] != sectionKey) continue;
        const QString key = at(definition.sHintFieldKeys, i);
        const QString hint = at(definition.sHintTexts, i);
        // An entry without a field key is the section's own hint and gets no heading.
        if (key.isEmpty()) {
            if (!hint.isEmpty()) text += kIndent + hint;
            continue;
        }
        const int field = definition.НомерЗакладки(key);
        // One blank line parts a heading from the text before it; nothing precedes the first.
        if (!text.isEmpty()) text += kCrLf + kCrLf;
        text += QStringLiteral("# ");
        if (field >= 0) {
            text += at(definition.sFieldCaptions, field) + kCrLf;
        } else {
            text += QStringLiteral("Таблица: ") + at(definition.sHintTableNotes, i) + kCrLf;
        }
        text += kIndent + hint;
    }
    return text;
}

QString composeColumnHint(const DocumentDefinition& definition, int tableField, int gridColumn) {
    if (tableField < 0 || tableField >= definition.lFieldFirstColumns.size() || gridColumn < 1) return QString();
    const int first = definition.lFieldFirstColumns[tableField];
    if (first < 0) return QString();
    // Grid columns count from 1, so with a first row of 12 grid column 3 is row 14 of the column
    // table.
    const int row = first + gridColumn - 1;
    if (row >= definition.columnCount()) return QString();
    const QString hint = найтиПодсказку(definition, definition.sColumnKeys[row]);
    if (hint.isEmpty()) return QString();
    return QStringLiteral("Таблица: ") + at(definition.sFieldCaptions, tableField) + QStringLiteral(" - ") +
           at(definition.sColumnCaptions, row) + kCrLf + kIndent + hint;
}

QString composeFieldHint(const DocumentDefinition& definition, int fieldIndex, const QString& captionText) {
    if (fieldIndex < 0 || fieldIndex >= definition.fieldCount()) return QString();
    const QString hint = найтиПодсказку(definition, definition.sFieldKeys[fieldIndex]);
    if (hint.isEmpty()) return QString();
    return captionText + kCrLf + kIndent + hint;
}

QString hintPanelText(const QString& composed) {
    if (composed.isEmpty()) return QStringLiteral("Подсказка не найдена.");
    QString text = composed;
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n    "));
    text.remove(QLatin1Char('\t'));
    return text;
}

}  // namespace veredan
