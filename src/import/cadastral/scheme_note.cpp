/*
 * Builds a one-text note from a name field and a table of authors in the open document. Both are
 * looked up by key through elementOf, and a missing field or grid just leaves its part out.
 */
#include "import/cadastral/scheme_note.h"

#include "common/text_helpers.h"
#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "import/cadastral/import_host.h"
#include "platform/grid_model.h"

namespace veredan {

namespace {

// The element of a field of the copy; kNoElement when the document lacks the field.
int elementOf(const ImportHost& host, const QString& key, int copyOffset) {
    const int field = host.definition().НомерЗакладки(key);
    if (!isFieldIndex(field)) return kNoElement;
    // A field numbered 12 with copyOffset 1000 gives element 1012.
    const int element = copyOffset + field;
    return isElementNumber(element) ? element : kNoElement;
}

}  // namespace

QString СхКПТНаимФункция(const ImportHost& host, int copyOffset) {
    const QString dash = QStringLiteral("-");
    QString note;
    if (const int name = elementOf(host, QStringLiteral("СхКПТНаимXML"), copyOffset); name != kNoElement) {
        note = TrimBlanks(host.fieldText(name).value_or(QString()));
        if (note == dash) note.clear();
    }
    if (!note.isEmpty()) note += QStringLiteral("\r\n");
    const int authors = elementOf(host, QStringLiteral("СхемаКПТАвтор"), copyOffset);
    if (const GridModel* grid = authors == kNoElement ? nullptr : host.grid(authors)) {
        // Row 0 is passed over, so a grid of one row adds no authors.
        for (int row = 1; row < grid->rows(); ++row) {
            const QString author = TrimBlanks(grid->textMatrix(row, 1));
            if (!author.isEmpty() && author != dash) note += author + QStringLiteral(", ");
        }
    }
    // Trimming first uncovers the last comma: "A, B, " becomes "A, B,", then "A, B".
    note = TrimBlanks(note);
    if (note.size() >= 2 && note.endsWith(QLatin1Char(','))) note.chop(1);
    return note;
}

}  // namespace veredan
