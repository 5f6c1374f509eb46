#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace veredan {

class DocumentDefinition;
struct SettingsTemplate;
struct SettingsWindowOpening;
class OwnerWindow;

// The steps the settings window's template loader runs in document mode, where
// the window edits one field or one table row of an owner window as a request.

// The section kinds of the texts (records of key, title, caption and the
// flags required, several copies, raster, graphic); only the first whose key
// equals `wanted` in any letter case is kept. False when none does.
bool SelectDocumentKind(DocumentDefinition& d, const QString& sectionKindTexts, const QString& wanted);

// The fields that only the printed document carries, framed by two
// separators, as 17-value field records for `kind`: one for the owner's field,
// or one per structured column (kind 20) of the owner's table when a row is
// edited. "RequestGRP" gets none; the declarant and realty-request kinds get
// no separators and no printed fields. Sets the owner, its grid and the
// parent settings window in `t`; false when the owner is needed and nobody
// carries its caption.
bool GeneratedPrintedDocumentRecords(SettingsTemplate& t, const QString& kind, const SettingsWindowOpening& opening,
                                     OwnerWindow* owner, QList<QStringList>& records);
// Whether the kind needs an owner for its generated records.
bool KindReadsOwner(const QString& kind);

// After the first-field table: "DocumentD03" reads "Document"; the declarant
// kinds show their toolbar buttons; "Declarant03" sets bDeclarant03 and reads
// "Declarant". Renames the kind and every field's kind.
void RenameKindAfterFields(SettingsTemplate& t);

// After the grid columns: the renaming table, applied to the kind, the
// fields' kinds and the columns' kinds (at most one pair applies).
void RenameKindAfterColumns(SettingsTemplate& t);

}  // namespace veredan
