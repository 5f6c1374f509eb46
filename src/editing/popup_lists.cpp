/*
 * Holds the text rules behind the popup lists: a chosen line is appended to a field, and new items
 * are appended to a list file. It also reads the auto-save interval from its settings field, where
 * the lookup of the field and the rule on its text are separate functions.
 */
#include "editing/popup_lists.h"

#include <QFileInfo>

#include <algorithm>

#include "common/numbers.h"
#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "platform/status_sink.h"
#include "platform/text_file.h"

namespace veredan {
namespace {

constexpr int kMostMinutes = 60;
// A list file is a short list of lines; a larger file is refused.
constexpr qint64 kMaxListFileBytes = 16LL * 1024 * 1024;

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

}  // namespace

QString appendChosenLine(const QString& fieldText, const QString& chosen) {
    // Only blanks count as empty: a field of blanks takes the text without a line break.
    const bool onlyBlanks =
        std::all_of(fieldText.cbegin(), fieldText.cend(), [](QChar c) { return c == QLatin1Char(' '); });
    // Blanks already there are kept: two blanks and "A" give "  A".
    return onlyBlanks ? fieldText + chosen : fieldText + QStringLiteral("\r\n") + chosen;
}

void appendPopupItem(DocumentPages& pages, int element, const QStringList& lines, int index) {
    if (index < 0 || index >= lines.size()) return;
    const std::optional<QString> text = pages.fieldText(element);
    if (!text) return;
    pages.setFieldText(element, appendChosenLine(*text, lines.at(index)));
}

int autoSaveMinutes(const QString& fieldText) {
    // The leading zero makes text without a number count as 0, and "-5" is read as "0-5", again 0;
    // "15" becomes "015", still 15.
    const double minutes = RoundHalfEven(ReadLeadingNumber(QLatin1Char('0') + fieldText), 0);
    if (!(minutes > 0)) return 0;
    // Capped while still a double, so a huge number never reaches the conversion to int.
    return minutes > kMostMinutes ? kMostMinutes : int(minutes);
}

int СколькоМинут(const DocumentPages& pages) {
    const int field = pages.definition().НомерЗакладки(QStringLiteral("МПАвтоФайл"));
    if (field < 0) return 0;
    return autoSaveMinutes(pages.fieldText(elementNumber(1, field)).value_or(QString()));
}

void заполнитьList(const QString& path, const QStringList& items, StatusSink& status) {
    if (!QFileInfo(path).isFile() || items.isEmpty()) return;
    for (const QString& item : items) {
        const TextFileRead read = readTextFile(path, kMaxListFileBytes);
        if (!read.ok) {
            status.showStatus(QStringLiteral("Невозможно открыть файл ") + quoted(path) + QStringLiteral(" для чтения."));
            return;
        }
        // A substring is enough: "Сад" is skipped when the file holds "Садовод". The isEmpty test
        // comes first because contains is true for an empty string.
        if (!item.isEmpty() && read.lines.join(QStringLiteral("\r\n")).contains(item)) continue;
        // Rewrites the whole file with the item as its last line; items written in earlier rounds
        // stay if a later one fails.
        if (!writeTextFile(path, read.lines + QStringList{item}).ok) {
            status.showStatus(QStringLiteral("Невозможно открыть файл ") + quoted(path) + QStringLiteral(" для записи."));
            return;
        }
    }
}

}  // namespace veredan
