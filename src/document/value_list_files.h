#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <utility>

#include "document/copy_tables_view.h"
#include "platform/text_file.h"

namespace veredan {

class DocumentDefinition;
class StatusSink;

// listvrd.txt (values of drop-down fields) and listtvrd.txt (values of list
// columns of tables) in the program folder.
QString fieldListFilePath(const QString& programFolder, const QString& documentExtension = QStringLiteral("VRD"));
QString tableListFilePath(const QString& programFolder, const QString& documentExtension = QStringLiteral("VRD"));
// A list file of the program folder: the base name, then the document
// extension in lower case, then ".txt" ("list" + "VRD" -> listvrd.txt).
QString listFilePath(const QString& programFolder, const QString& baseName,
                     const QString& documentExtension = QStringLiteral("VRD"));

// The combos of the window as the field-list writer reads them.
class ComboListsView : public CopyTablesView {
public:
    virtual QStringList comboItems(int element) const = 0;  // empty when there is no combo
    virtual QString comboText(int element) const = 0;
};

// The list-column overlays (one per row of the column definition) and the
// grids, for the table-list writer and reader.
class ColumnListsTarget : public CopyTablesView {
public:
    virtual bool hasColumnList(int columnRow) const = 0;
    virtual QStringList columnListItems(int columnRow) const = 0;
    virtual void addColumnListItem(int columnRow, const QString& item) = 0;
    virtual int tableRowCount(int element) const = 0;  // header row included; 0 for no grid
    virtual QString tableCell(int element, int row, int column) const = 0;
};

// What the field-list reader adds items to.
class ComboListsTarget : public CopyTablesView {
public:
    // Appends the item to the element's combo; nothing when it has none.
    virtual void addComboItem(int element, const QString& item) = 0;
};

// Fields whose values are remembered: kind "Комбо" (in any letter case), no dictionary.
bool fieldTakesPartInLists(const DocumentDefinition& definition, int fieldIndex);
// Columns whose values are remembered: kind 10, built-in width above 0.
bool columnTakesPartInLists(const DocumentDefinition& definition, int columnRow);

// The lines of listvrd.txt: the header, then per remembered field copy 1's
// items and the texts the present copies show that are new, trimmed, neither
// empty nor "-", each line once.
QStringList fieldListFileLines(const DocumentDefinition& definition, const ComboListsView& combos);

// The lines of listtvrd.txt: the header, then per remembered column its
// list items, then the cell texts of its present copies that the list lacks
// (these are added to the list too).
QStringList tableListFileLines(const DocumentDefinition& definition, ColumnListsTarget& lists);

// Writing a list file leaves out the items that Windows-1251 cannot hold (a
// list only remembers typed values); the answer counts them.
struct ListFileWrite : TextFileWrite {
    int itemsLeftOut = 0;
};
ListFileWrite saveFieldLists(const QString& path, const DocumentDefinition& definition, const ComboListsView& combos);
ListFileWrite saveTableLists(const QString& path, const DocumentDefinition& definition, ColumnListsTarget& lists);

// One item line of a list file: the keys and the escaped item, each quoted.
QString listItemLine(const QStringList& keys, const QString& item);

// Adds lines to a list file and keeps what it holds: every line of the file
// stays (empty lines dropped, so that nothing added lands after the line
// where reading stops), and each offered line the file does not hold yet is
// added at the end. A missing file begins with the header line; a file whose
// first line is not the header is begun anew (`restarted`), its old text
// kept in the "_bak" copy. Offered lines that Windows-1251 cannot hold are
// left out and counted. An existing file that cannot be read is not touched.
// The notice is the reading's, or else the writing's.
struct ListFileAppend : ListFileWrite {
    bool restarted = false;
    int linesAdded = 0;
};
ListFileAppend appendListFileLines(const QString& path, const QStringList& offeredLines);

// One item line of a list file, cut at commas: the keys without their quotes
// and the item unescaped.
struct ListItemLine {
    QStringList keys;  // 2 for the field lists, 3 for the table lists
    QString item;
};

enum class ListFileState {
    Missing,
    BadHeader,
    Read,
    // The file exists but could not be read whole (another editor kept it
    // busy, or the system refused it): what it holds is unknown.
    Unread,
};

struct ListFileRead {
    ListFileState state = ListFileState::Missing;
    QList<ListItemLine> items;
    FileNotice notice;  // the reading's, for the user
};

// Reads a list file: the lines before the first empty line; the first must
// begin with the quoted header word; every later line gives its keys and its
// item, or is skipped when it is malformed. A file that exists but cannot be
// read is Unread, with no items; the notice still tells why where the reading
// found a rewrite of the file cut short.
ListFileRead readListFile(const QString& path, int keyCount);
ListFileRead parseListLines(const QStringList& lines, int keyCount);

inline const QString kBadListFileStatus = QStringLiteral("Некорректная структура файла списков.");

// The list files as read once: pages built again and again (a copy added,
// a plan opened) take their items from here, so a large list file costs one
// read per open of the program or of a plan. forget() makes the next request
// read the files again (a plan opened, the lists saved).
//
// A file that could not be read left the lists of the pages without its
// items: written back whole, the lists would drop them from the file. Such a
// file is remembered as unread until the pages are built anew (startAnew),
// so that no save writes it meanwhile (readFailed).
class ListFileCache {
public:
    using Reader = std::function<TextFileRead(const QString& path, qint64 maxBytes)>;
    // The files are read through the reader (the text-file layer's by default).
    explicit ListFileCache(Reader reader = {});

    // The file as read; its notice is kept apart (see takeNotices), so that
    // the reads that come from the cache tell nothing again.
    const ListFileRead& read(const QString& path, int keyCount);
    void forget() { m_reads.clear(); }
    // The pages are built anew, their lists empty: the files are read again,
    // and only what these reads fail counts as unread.
    void startAnew() {
        m_reads.clear();
        m_unread.clear();
    }
    // A read of the file failed since the pages were last built anew.
    bool readFailed(const QString& path) const { return m_unread.contains(path); }
    // The notices of the reads since the last call, for the command that
    // read the lists to show once it has ended.
    QList<FileNotice> takeNotices() { return std::exchange(m_notices, {}); }

private:
    Reader m_reader;
    std::map<std::pair<QString, int>, ListFileRead> m_reads;
    QSet<QString> m_unread;
    QList<FileNotice> m_notices;
};

// Adds the items of listvrd.txt to the combos: of every present copy, or
// with newestOnly only to the newest copy of the section kind `kind`. A bad
// header sets the status text and adds nothing; a missing file adds nothing
// (the built-in default lists are empty). Answers the reading's notice.
FileNotice openFieldLists(const QString& path, const DocumentDefinition& definition, bool newestOnly, int kind,
                          ComboListsTarget& combos, StatusSink& status);
void openFieldLists(const ListFileRead& read, const DocumentDefinition& definition, bool newestOnly, int kind,
                    ComboListsTarget& combos, StatusSink& status);

// Adds the items of listtvrd.txt (trimmed) to the column lists that lack them.
// Answers the reading's notice.
FileNotice openTableLists(const QString& path, const DocumentDefinition& definition, ColumnListsTarget& lists,
                          StatusSink& status);
void openTableLists(const ListFileRead& read, const DocumentDefinition& definition, ColumnListsTarget& lists,
                    StatusSink& status);

}  // namespace veredan
