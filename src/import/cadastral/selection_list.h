#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace veredan {

// The selection list: how importers hand candidates to their dialogs and get
// the user's choice back. Every item is preceded by "/*/"; the empty text is
// the empty list. Items never contain "/*/".
inline const QString kSelectionSeparator = QStringLiteral("/*/");

// Appends one item.
void AppendSelectionItem(QString& list, const QString& item);

// A text from a file made fit to be one item: every "/*/" in it shown as "/".
QString SelectionItemText(QString text);

// The items in order (without the empty text before the first separator).
QStringList SelectionItems(const QString& list);
// The same as parts of the list's text, valid while it lives unchanged.
QList<QStringView> SelectionItemViews(const QString& list);

// The list holds exactly one item: its length shrinks by less than 4 when
// every separator is removed.
bool SelectionHasOneItem(const QString& list);

// The leading decimal whole number of an item; 0 when it does not start with one.
long long SelectionItemNumber(const QString& item);
// The same for a part of a text; an item of plain digits is read without a copy.
long long SelectionItemNumber(QStringView item);

// The leading numbers of every item, in order.
std::vector<long long> SelectionNumbers(const QString& list);

// The number of a one-item list: the list with every separator removed, read as a number.
long long SingleSelectionNumber(const QString& list);

// A parcel candidate: the label the user sees (made fit to be one item), "--",
// the parcel's index.
QString ParcelCandidateItem(const QString& label, long long index);
// Appends the candidate for label and index to a list, as AppendSelectionItem
// with ParcelCandidateItem would, without making the item on its own first:
// a large plan lists tens of thousands of candidates.
void AppendParcelCandidateItem(QString& list, QStringView label, long long index);
// The label of a candidate: its text before the last "--", so that a label
// holding "--" itself stays whole.
QString ParcelCandidateLabel(QStringView item);
// The index text of a candidate: its text after the last "--" ("" without one),
// a part of the item's text.
QStringView ParcelCandidateIndexText(QStringView item);

}  // namespace veredan
