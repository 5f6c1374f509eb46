/*
 * Holds the print rules shared by the template code: how a template kind, its extension and its
 * measuring unit belong together, where templates are kept, and which fields and columns of a
 * document definition reach the paper. The answers depend only on the arguments, so the calls need
 * no order. Whether a table is printed follows from its columns: isPrintedTableField asks
 * printedColumnsOf, which filters the grid through isPrintedColumn.
 */
#include "output/templates/print_templates.h"

#include "document/document_definition.h"

namespace veredan {

std::optional<TemplateKind> templateKindOfExtension(const QString& extension) {
    const QString upper = extension.toUpper();
    if (upper == QLatin1String("DOT")) return TemplateKind::Word;
    if (upper == QLatin1String("OTT")) return TemplateKind::Writer;
    if (upper == QLatin1String("XLT")) return TemplateKind::Excel;
    return std::nullopt;
}

QString templateKindExtension(TemplateKind kind) {
    switch (kind) {
        case TemplateKind::Word: return QStringLiteral("DOT");
        case TemplateKind::Writer: return QStringLiteral("OTT");
        case TemplateKind::Excel: return QStringLiteral("XLT");
    }
    return QString();
}

double templateUnitsPerMetre(TemplateKind kind) {
    // Writer counts 100000 hundredths of a millimetre in a metre; the others count 72 points per
    // 2.54 cm, about 2834.65 per metre. So 0.18 m is 18000 or about 510.24.
    return kind == TemplateKind::Writer ? 100000.0 : 72.0 / 2.54 * 100.0;
}

QString templatesFolderName() { return QStringLiteral("Шаблоны ВРД"); }

QString templatesFolder(const QString& programFolder) {
    return programFolder + QLatin1Char('/') + templatesFolderName();
}

QString defaultExcelDrawingTemplate() { return QStringLiteral("ЧертежА2"); }

bool isPrintedTableField(const DocumentDefinition& definition, int fieldIndex) {
    // The range test must come before the key and control kind are indexed below.
    if (fieldIndex < 0 || fieldIndex >= definition.fieldCount()) return false;
    return !definition.sFieldKeys[fieldIndex].isEmpty() &&
           definition.sFieldControlKinds[fieldIndex] == QStringLiteral("Таблица") &&
           !printedColumnsOf(definition, definition.sFieldKeys[fieldIndex]).isEmpty();
}

bool isPrintedColumn(const DocumentDefinition& definition, int column) {
    if (column < 0 || column >= definition.columnCount()) return false;
    // A section key that is not among the section kinds gives -1, and the column then counts as
    // one outside a drawing and is printed.
    const int kind = definition.sSectionKindKeys.indexOf(definition.sColumnSections.value(column));
    const bool drawing = kind >= 0 && kind < definition.bGraphicSectionKinds.size() && definition.bGraphicSectionKinds[kind];
    if (!drawing) return true;
    static const QStringList catalogue = {QStringLiteral("ППНомерЗемУч"), QStringLiteral("ППНомерТочки"),
                                          QStringLiteral("ППX"), QStringLiteral("ППY")};
    return catalogue.contains(definition.sColumnKeys[column]);
}

QList<int> printedColumnsOf(const DocumentDefinition& definition, const QString& tableKey) {
    QList<int> columns;
    for (int c = 0; c < definition.columnCount(); ++c) {
        // Walking the columns by rising index is what keeps the result in grid order.
        if (definition.sColumnTables[c] == tableKey && isPrintedColumn(definition, c)) columns << c;
    }
    return columns;
}

bool isPrintedValueField(const DocumentDefinition& definition, int fieldIndex) {
    if (fieldIndex < 0 || fieldIndex >= definition.fieldCount()) return false;
    const QString& key = definition.sFieldKeys[fieldIndex];
    const QString& kind = definition.sFieldControlKinds[fieldIndex];
    if (key.isEmpty() || kind == QStringLiteral("Разделитель") || kind == QStringLiteral("Таблица")) return false;
    // File pickers (the template, the picture to insert) and check boxes
    // (what a print should add) steer the print; they are not the plan's text.
    if (kind == QStringLiteral("Обзор") || kind.startsWith(QStringLiteral("Галочка"))) return false;
    // A key that starts with these letters is held back whatever its control kind; the comparison
    // is case-sensitive.
    return !key.startsWith(QStringLiteral("ШБ"));
}

}  // namespace veredan
