// The program's settings files, each read from one part of the input (parts
// cut at NUL bytes): inivrd.txt (field sizes and column widths applied to the
// built-in definition), listvrd.txt and listtvrd.txt (parsed and added to
// combos and column lists of three present copies), and tabl.txt (the
// default table rows of a new document).
#include <QHash>

#include "document/default_tables.h"
#include "document/document_definition.h"
#include "document/table_settings_file.h"
#include "document/table_settings_sizes.h"
#include "document/value_list_files.h"
#include "fuzz_input.h"
#include "platform/status_sink.h"

namespace veredan::fuzz {
namespace {

constexpr int kCopies = 3;

class ListsInMemory final : public ComboListsTarget, public ColumnListsTarget {
public:
    int copyCount(int) const override { return kCopies; }
    bool copyPresent(int, int copy) const override { return copy >= 1 && copy <= kCopies; }
    void addComboItem(int element, const QString& item) override { m_combos[element].append(item); }
    bool hasColumnList(int columnRow) const override { return columnRow >= 0; }
    QStringList columnListItems(int columnRow) const override { return m_columns.value(columnRow); }
    void addColumnListItem(int columnRow, const QString& item) override { m_columns[columnRow].append(item); }
    int tableRowCount(int) const override { return 0; }
    QString tableCell(int, int, int) const override { return {}; }

private:
    QHash<int, QStringList> m_combos;
    QHash<int, QStringList> m_columns;
};

}  // namespace
}  // namespace veredan::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace veredan;
    static const DocumentDefinition builtin = DocumentDefinition::buildBuiltin();
    const QList<QByteArray> parts = fuzz::partsOf(fuzz::bytesOf(data, size), 4);

    DocumentDefinition definition = builtin;
    const QStringList settingsLines = fuzz::fileLinesOf(parts[0]);
    applySizeOverrides(definition, settingsLines);
    applyColumnWidthOverrides(definition, settingsLines);

    fuzz::ListsInMemory lists;
    RecordingStatusSink status;
    const ListFileRead fieldLists = parseListLines(fuzz::fileLinesOf(parts[1]), 2);
    openFieldLists(fieldLists, definition, false, -1, lists, status);
    openFieldLists(fieldLists, definition, true, 2, lists, status);
    openTableLists(parseListLines(fuzz::fileLinesOf(parts[2]), 3), definition, lists, status);

    (void)parseDefaultTables(fuzz::fileLinesOf(parts[3]).join(QStringLiteral("\r\n")));
    return 0;
}
