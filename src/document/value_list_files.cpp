/*
 * Keeps the remembered values of drop-down fields and of table list columns in two text files, and
 * fills the window's lists from them. Each file is a header line followed by item lines made of
 * quoted keys and one escaped item: two keys for fields, three for columns. Saving gathers lines
 * from the lists and from what the present copies show, drops those that Windows-1251 cannot hold
 * and writes the file whole. Loading parses the lines first and then hands the result to an open
 * function, so a result held in ListFileCache can be applied many times without reading the file
 * again.
 */
#include "document/value_list_files.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "common/cell_escaping.h"
#include "common/cyrillic_codepages.h"
#include "common/numbers.h"
#include "common/text_helpers.h"
#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "document/file_words.h"
#include "platform/status_sink.h"

namespace veredan {
namespace {

// A list file is a few hundred kilobytes; anything far larger is not one.
constexpr qint64 kMaxListFileBytes = 64LL * 1024 * 1024;
const QString kListColumnKind = QStringLiteral("10");

// A lone "-" counts as an empty field. Only the field lists use this test; the table lists skip
// empty cells but keep "-".
bool isNoValue(const QString& text) { return text.isEmpty() || text == QStringLiteral("-"); }

// Gives 0 for an unknown section kind, so loops that count copies from 1 do not run at all.
int lastCopyOf(const CopyTablesView& copies, int kind) {
    return kind < 0 ? 0 : std::clamp(copies.copyCount(kind), 0, kMaxCopies);
}

// Cuts the first key off the rest of a line: the text before the first ","
// without its enclosing quotes. Nothing when the comma is missing or stands
// too early to leave a quoted key before it.
std::optional<QString> cutKey(QString& rest) {
    // For the rest `"ab","cd"` the comma is at 4, the key is the 2 characters from position 1, and
    // `"cd"` remains. The shortest key accepted is `""`, with its comma at 2. The quotes are
    // dropped by position, without checking that they are quotes.
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    if (comma < 2)
        return std::nullopt;
    QString key = rest.mid(1, comma - 2);
    rest = rest.mid(comma + 1);
    return key;
}

std::optional<ListItemLine> parseItemLine(const QString& line, int keyCount) {
    ListItemLine parsed;
    QString rest = line;
    for (int k = 0; k < keyCount; ++k) {
        std::optional<QString> key = cutKey(rest);
        if (!key)
            return std::nullopt;
        parsed.keys.append(*key);
    }
    // Whatever follows the last key is the item, so commas inside it survive: with two keys,
    // `"A","B","x,y"` gives the item x,y. An item needs its two quotes and at least one character
    // between them, so `""` is refused.
    if (rest.size() < 3)
        return std::nullopt;
    parsed.item = UnescapeCellText(rest.mid(1, rest.size() - 2));
    return parsed;
}

}  // namespace

// The item's quotes are doubled once only (by the escaping).
QString listItemLine(const QStringList& keys, const QString& item) {
    // Only the item is escaped. The keys go in as they are, and the parser cuts at the first
    // comma, so a key that holds a comma would not read back as the same key.
    return QLatin1Char('"') + keys.join(QStringLiteral("\",\"")) + QStringLiteral("\",\"") + EscapeCellText(item) +
           QLatin1Char('"');
}

QString listFilePath(const QString& programFolder, const QString& baseName, const QString& documentExtension) {
    return QDir(programFolder).filePath(baseName + documentExtension.toLower() + QStringLiteral(".txt"));
}

QString fieldListFilePath(const QString& programFolder, const QString& documentExtension) {
    return listFilePath(programFolder, QStringLiteral("list"), documentExtension);
}

QString tableListFilePath(const QString& programFolder, const QString& documentExtension) {
    return listFilePath(programFolder, QStringLiteral("listt"), documentExtension);
}

bool fieldTakesPartInLists(const DocumentDefinition& definition, int fieldIndex) {
    // An index outside the lists yields an empty kind through value(), which makes the answer
    // false.
    return definition.sFieldControlKinds.value(fieldIndex).toUpper() == QStringLiteral("КОМБО") &&
           definition.sFieldDictionaries.value(fieldIndex).isEmpty();
}

// The test uses the built-in width, so a width changed by the table-settings file does not alter
// which columns are remembered.
bool columnTakesPartInLists(const DocumentDefinition& definition, int columnRow) {
    // The column definition names no dictionary for any column.
    return columnRow >= 0 && columnRow < definition.columnCount() &&
           definition.sColumnKinds.value(columnRow) == kListColumnKind &&
           ReadLeadingNumber(definition.sColumnDefaultWidths.value(columnRow)) > 0;
}

QStringList fieldListFileLines(const DocumentDefinition& definition, const ComboListsView& combos) {
    QStringList lines = {fileHeaderLine()};
    // Holds every item line written so far, for all fields together, so that no line appears twice
    // in the file whatever route it came by.
    QSet<QString> written;
    const auto write = [&](const QString& line) {
        if (!written.contains(line)) {
            written.insert(line);
            lines.append(line);
        }
    };
    for (int i = 0; i < definition.fieldCount() && isFieldIndex(i); ++i) {
        if (!fieldTakesPartInLists(definition, i))
            continue;
        const QStringList keys = {definition.sFieldSectionKinds[i], definition.sFieldKeys[i]};
        QStringList listed;
        for (const QString& item : combos.comboItems(i)) {
            const QString t = TrimBlanks(item);
            listed.append(t);
            if (!isNoValue(t))
                write(listItemLine(keys, t));
        }
        const int kind = definition.НомерРаздела(definition.sFieldSectionKinds[i]);
        QStringList shown;  // trimmed texts of present copies 2 and up
        for (int c = 1; c <= lastCopyOf(combos, kind); ++c) {
            if (!combos.copyPresent(kind, c))
                continue;
            const QString v = TrimBlanks(combos.comboText(elementNumber(c, i)));
            // Example: the list holds A and B, and copies 1 and 2 both show C. Copy 1 writes the
            // line for C. Its text is not put into `shown`, so copy 2 passes this test too, and
            // `write` then drops the second line.
            const bool repeated = listed.contains(v) || shown.contains(v);
            if (c >= 2)
                shown.append(v);
            if (!repeated && !isNoValue(v))
                write(listItemLine(keys, v));
        }
    }
    return lines;
}

// Saving has a side effect: cell texts missing from a column's list are added to that list as well
// as to the lines. They stay in the list even if writeListFile later leaves their line out of the
// file.
QStringList tableListFileLines(const DocumentDefinition& definition, ColumnListsTarget& lists) {
    QStringList lines = {fileHeaderLine()};
    for (int i = 0; i < definition.columnCount(); ++i) {
        if (!columnTakesPartInLists(definition, i) || !lists.hasColumnList(i))
            continue;
        const QString& tableKey = definition.sColumnTables[i];
        const QStringList keys = {definition.sColumnSections[i], tableKey, definition.sColumnKeys[i]};
        QStringList items = lists.columnListItems(i);
        for (const QString& item : items)
            lines.append(listItemLine(keys, item));
        const int field = definition.НомерЗакладки(tableKey);
        const std::optional<int> first = definition.НомерНачальныйТаблицы(tableKey);
        // Without a matching field or a first column row the cells cannot be located; the list's
        // own items have already been written by then.
        if (!isFieldIndex(field) || !first)
            continue;
        // Grid column 0 holds the row numbers, so the table's first column is grid column 1. With
        // the first row at 12, definition row 14 is grid column 3. openTableLists does the reverse
        // sum.
        const int gridColumn = i - *first + 1;
        const int kind = definition.НомерРаздела(definition.sColumnSections[i]);
        for (int c = 1; c <= lastCopyOf(lists, kind); ++c) {
            if (!lists.copyPresent(kind, c))
                continue;
            const int element = elementNumber(c, field);
            const int rows = lists.tableRowCount(element);
            // Row 0 is the header row. A missing grid reports 0 rows, so the loop does not run.
            for (int r = 1; r < rows; ++r) {
                const QString v = TrimBlanks(lists.tableCell(element, r, gridColumn));
                if (v.isEmpty() || items.contains(v))
                    continue;
                // The local copy must grow along with the real list, or the same text in a later
                // cell or copy would be added again.
                items.append(v);
                lists.addColumnListItem(i, v);
                lines.append(listItemLine(keys, v));
            }
        }
    }
    return lines;
}

namespace {

ListFileWrite writeListFile(const QString& path, QStringList lines) {
    const qsizetype before = lines.size();
    lines.removeIf([](const QString& line) { return !fitsWindows1251(line); });
    ListFileWrite result;
    // Assigns only the base part of the result, the outcome of the write; the count of dropped
    // lines belongs to the derived type and is set separately.
    static_cast<TextFileWrite&>(result) = writeTextFile(path, lines, BackupOldFile::Yes);
    result.itemsLeftOut = int(before - lines.size());
    return result;
}

bool isListFileHeader(const QString& line) {
    // The closing quote is part of the test, so a longer word that merely begins the same way does
    // not pass. What follows on the line is not looked at.
    return line.startsWith(QLatin1Char('"') + kFileHeaderWord + QLatin1Char('"'));
}

}  // namespace

ListFileAppend appendListFileLines(const QString& path, const QStringList& offeredLines) {
    ListFileAppend result;
    QStringList lines;
    FileNotice readNotice;
    if (QFileInfo::exists(path)) {
        const TextFileRead file = readTextFile(path, kMaxListFileBytes);
        readNotice = file.notice;
        // Returning here keeps an unreadable file from being replaced by one that holds only the
        // offered lines.
        if (!file.ok) {
            result.error = file.error;
            result.notice = readNotice;
            return result;
        }
        lines = file.lines;
        // Must come before the header test, so that a file with blank lines above its header is
        // still recognised and not begun anew.
        lines.removeAll(QString());
        if (!lines.isEmpty() && !isListFileHeader(lines.first())) {
            result.restarted = true;
            lines.clear();
        }
    }
    if (lines.isEmpty())
        lines.append(fileHeaderLine());
    // Lines are compared whole and exactly. Accepted lines join the set, so a line offered twice
    // is added once; a line that does not fit Windows-1251 is counted each time it is offered.
    QSet<QString> held(lines.cbegin(), lines.cend());
    for (const QString& line : offeredLines) {
        if (held.contains(line))
            continue;
        if (!fitsWindows1251(line)) {
            ++result.itemsLeftOut;
            continue;
        }
        held.insert(line);
        lines.append(line);
        ++result.linesAdded;
    }
    // The file is written even when no line was added. This assignment replaces the base part,
    // notice included, so the reading's notice is put back only when the writing gave none.
    static_cast<TextFileWrite&>(result) = writeTextFile(path, lines, BackupOldFile::Yes);
    if (result.notice.isEmpty()) result.notice = readNotice;
    return result;
}

ListFileWrite saveFieldLists(const QString& path, const DocumentDefinition& definition, const ComboListsView& combos) {
    return writeListFile(path, fieldListFileLines(definition, combos));
}

ListFileWrite saveTableLists(const QString& path, const DocumentDefinition& definition, ColumnListsTarget& lists) {
    return writeListFile(path, tableListFileLines(definition, lists));
}

ListFileRead parseListLines(const QStringList& lines, int keyCount) {
    ListFileRead read;
    read.state = ListFileState::Read;
    const qsizetype firstEmpty = lines.indexOf(QString());
    const qsizetype count = firstEmpty < 0 ? lines.size() : firstEmpty;
    // An empty file, or one whose first line is empty, counts as read with no items, not as having
    // a bad header.
    if (count == 0)
        return read;
    if (!isListFileHeader(lines[0])) {
        read.state = ListFileState::BadHeader;
        return read;
    }
    for (qsizetype i = 1; i < count; ++i) {
        if (std::optional<ListItemLine> item = parseItemLine(lines[i], keyCount))
            read.items.append(std::move(*item));
    }
    return read;
}

namespace {

ListFileRead parsedListFile(const TextFileRead& file, int keyCount) {
    ListFileRead read = file.ok ? parseListLines(file.lines, keyCount) : ListFileRead{};
    // A failed read starts out with the default state Missing; only a file that does exist is
    // changed to Unread.
    if (!file.ok && !file.missing) read.state = ListFileState::Unread;
    read.notice = file.notice;
    return read;
}

}  // namespace

ListFileRead readListFile(const QString& path, int keyCount) {
    return parsedListFile(readTextFile(path, kMaxListFileBytes), keyCount);
}

ListFileCache::ListFileCache(Reader reader) : m_reader(std::move(reader)) {
    if (!m_reader)
        m_reader = [](const QString& path, qint64 maxBytes) { return readTextFile(path, maxBytes); };
}

// Path and key count together form the cache key, because the same text parses differently for 2
// and 3 keys. The returned reference stays valid while other files are read, since map entries do
// not move, but ends with forget() or startAnew().
const ListFileRead& ListFileCache::read(const QString& path, int keyCount) {
    const std::pair key{path, keyCount};
    if (const auto found = m_reads.find(key); found != m_reads.end())
        return found->second;
    ListFileRead& read = m_reads[key] = parsedListFile(m_reader(path, kMaxListFileBytes), keyCount);
    // The Unread result is cached as well, so the file is not tried again before forget() or
    // startAnew(). Only startAnew() clears this mark.
    if (read.state == ListFileState::Unread) m_unread.insert(path);
    // Moves the notice out of the cached entry, so it is handed over once however often the entry
    // is used.
    if (!read.notice.isEmpty()) m_notices.append(std::exchange(read.notice, {}));
    return read;
}

FileNotice openFieldLists(const QString& path, const DocumentDefinition& definition, bool newestOnly, int kind,
                          ComboListsTarget& combos, StatusSink& status) {
    const ListFileRead read = readListFile(path, 2);
    openFieldLists(read, definition, newestOnly, kind, combos, status);
    return read.notice;
}

// The result must have been parsed with 2 keys, as both are indexed unchecked. Items are appended
// without looking for equal ones, so applying a result twice to the same combos offers each item
// twice.
void openFieldLists(const ListFileRead& read, const DocumentDefinition& definition, bool newestOnly, int kind,
                    ComboListsTarget& combos, StatusSink& status) {
    if (read.state == ListFileState::BadHeader)
        status.showStatus(kBadListFileStatus);
    for (const ListItemLine& line : read.items) {
        const int lineKind = definition.НомерРаздела(line.keys[0]);
        const int field = definition.НомерЗакладки(line.keys[1]);
        if (lineKind < 0 || !isFieldIndex(field))
            continue;
        if (!newestOnly) {
            for (int c = 1; c <= lastCopyOf(combos, lineKind); ++c) {
                if (combos.copyPresent(lineKind, c))
                    combos.addComboItem(elementNumber(c, field), line.item);
            }
        } else if (kind >= 0 && kind == lineKind) {
            // The newest copy is the one with the highest number, capped at kMaxCopies.
            const int newest = lastCopyOf(combos, lineKind);
            if (newest >= 1)
                combos.addComboItem(elementNumber(newest, field), line.item);
        }
    }
}

FileNotice openTableLists(const QString& path, const DocumentDefinition& definition, ColumnListsTarget& lists,
                          StatusSink& status) {
    const ListFileRead read = readListFile(path, 3);
    openTableLists(read, definition, lists, status);
    return read.notice;
}

// Expects a result parsed with 3 keys. Unlike the field lists, applying it again adds nothing,
// because items already in a list are skipped.
void openTableLists(const ListFileRead& read, const DocumentDefinition& definition, ColumnListsTarget& lists,
                    StatusSink& status) {
    if (read.state == ListFileState::BadHeader)
        status.showStatus(kBadListFileStatus);
    // The items each column list holds, gathered once per column: a long
    // file is not compared item by item with a growing list.
    QHash<int, QSet<QString>> held;
    for (const ListItemLine& line : read.items) {
        const std::optional<int> first = definition.НомерНачальныйТаблицы(line.keys[1]);
        const int gridColumn = definition.НомерГрафы(line.keys[1], line.keys[2]);
        if (!first || gridColumn <= 0)
            continue;
        // Turns the grid column back into a definition row: first row 12 and grid column 3 give
        // row 14.
        const int row = *first + gridColumn - 1;
        if (!lists.hasColumnList(row))
            continue;
        auto items = held.find(row);
        if (items == held.end()) {
            const QStringList current = lists.columnListItems(row);
            items = held.insert(row, QSet<QString>(current.cbegin(), current.cend()));
        }
        const QString item = TrimBlanks(line.item);
        if (items->contains(item))
            continue;
        // Recording the item here makes a repeated line later in the file be skipped without
        // asking the list again.
        items->insert(item);
        lists.addColumnListItem(row, item);
    }
}

}  // namespace veredan
