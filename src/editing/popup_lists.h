#pragma once

#include <QString>
#include <QStringList>

namespace veredan {

class DocumentPages;
class StatusSink;

// The field's text after choosing a line from a popup list: the chosen line
// goes on a new line (CR LF) after a field that holds anything but blanks,
// otherwise straight after what the field holds. Nothing checks whether the
// line is there already.
QString appendChosenLine(const QString& fieldText, const QString& chosen);

// The click on an item of a popup list opened on a field: appends the item's
// text (lines[index]) to the field. An index outside the list or an element
// without a text control changes nothing.
void appendPopupItem(DocumentPages& pages, int element, const QStringList& lines, int index);

// СколькоМинут: the auto-save interval of the settings field "МПАвтоФайл"
// (copy 1) in whole minutes, 0 to 60: the number the text begins with, a half
// going to the even neighbour. 0 when the field is missing.
int СколькоМинут(const DocumentPages& pages);
// The same rule on the field's text.
int autoSaveMinutes(const QString& fieldText);

// заполнитьList: appends to the list file (Windows-1251, one item a line)
// every item that does not occur anywhere in its text yet, each tested
// against the file including the items written before it; an empty item is
// always appended. A missing file or an empty list does nothing; a file that
// cannot be read or written stops with a status text.
void заполнитьList(const QString& path, const QStringList& items, StatusSink& status);

}  // namespace veredan
