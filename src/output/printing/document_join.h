#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

#include <vector>

#include "output/printing/print_selection.h"
#include "platform/desktop_file_opener.h"
#include "platform/file_notice.h"

namespace veredan {

class DocumentDefinition;
class DocumentState;
class OfficeConverter;

// A printed section document found for the join.
struct JoinItem {
    QString path;
    QString caption;  // the file name without its folder
    int kind = 0;
    int copy = 1;
    bool ticked = false;  // copies no longer present are offered unticked
};

// The printed documents of the plan's section copies, in section order:
// "<folder>/<plan> <caption without *>[ j].doc|.odt", each replaced by its
// newest numbered copy. The settings section is never offered.
std::vector<JoinItem> findPrintedDocuments(const DocumentDefinition& definition, const DocumentState& state,
                                           const QString& folder, const QString& planName, bool writer);

// The message when fewer than two documents were found; empty otherwise.
QString nothingToJoinMessage(int found, bool writer);

struct JoinedDocument {
    QByteArray bytes;
    QString error;
    bool converterMissing = false;
    // The readings' of the documents joined, for the caller to show (see FileNotice).
    QList<FileNotice> notices;
};

// Joins documents of one kind (Writer or Word packages) in order, each after a
// page break: ODF automatic styles and pictures are renamed per source, OOXML
// relationships renumbered and their media copied. A legacy binary Word file
// is converted first.
JoinedDocument joinDocuments(const QStringList& paths, bool writer, OfficeConverter& converter);

class Prompts;
class StatusSink;

// What the join commands work on.
struct JoinCommandContext {
    const DocumentDefinition& definition;
    const DocumentState& state;
    QString folder;    // the printed documents' folder
    QString planName;  // the plan's checked file name
    Prompts& prompts;
    StatusSink& status;
    OfficeConverter& converter;
    FilesOpener openUrls;  // the joined document, once it and its PDF are written
    // Shows the join dialog over the found documents: the ticks, or nothing
    // when it was cancelled.
    std::function<std::optional<std::vector<bool>>(const std::vector<JoinItem>&)> choose;
    // Converts the joined document to PDF and prints it when the settings ask
    // for that (its failures reported as a print's); answers the PDFs written
    // and what the print did.
    std::function<PrintedDocuments(const QString& joined)> finish;
    // The status line's tool tip, as for a print.
    std::function<void(const QString&)> showStatusDetails;
};

// "Соединить документы Word/Writer": the chosen printed documents of the plan
// joined into "<folder>/<plan>.doc|.odt" (a numbered copy when it exists),
// which is then converted to PDF and printed when the settings ask, and
// opened. The status names the folder and the files, and what the print did.
// Answers the written file, empty when nothing was.
QString joinPrintedSections(JoinCommandContext& context, bool writer);

}  // namespace veredan
