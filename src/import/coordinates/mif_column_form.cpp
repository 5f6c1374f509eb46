/*
 * Holds the column dialog's rules apart from its widgets: a request becomes a form, the form
 * follows the numbering tick, and confirming turns entries into text.
 */
#include "import/coordinates/mif_column_form.h"

namespace veredan {

namespace {

// The count includes "(нет)", so three columns allow entries 0 to 3, and 4 becomes -1.
int entryOrNone(int entry, qsizetype count) { return entry >= 0 && entry < count ? entry : -1; }

QString choiceText(const MifColumnForm& form, int entry) {
    // Entry 2 gives "2" here; by name, entry 0 gives the text "(нет)" itself.
    if (form.positions) return QString::number(entry);
    return entry >= 0 && entry < form.entries.size() ? form.entries[entry] : QString();
}

}  // namespace

MifColumnForm LoadMifColumnForm(const MifColumnRequest& request) {
    MifColumnForm form;
    form.entries << kNoMifColumn << request.columns;
    form.pointEntry = entryOrNone(request.pointEntry, form.entries.size());
    if (!request.noteColumnPresent) {
        // Entry 0 confirms as no note column.
        form.noteEntry = 0;
        form.noteEnabled = false;
    }
    form.positions = request.positions;
    SetMifNumberContours(form, request.numberContours);
    return form;
}

void SetMifNumberContours(MifColumnForm& form, bool ticked) {
    form.numberContours = ticked;
    form.contourEnabled = !ticked;
}

MifColumnChoice ConfirmMifColumnForm(const MifColumnForm& form) {
    MifColumnChoice choice;
    choice.pointColumn = choiceText(form, form.pointEntry);
    choice.contourColumn = choiceText(form, form.contourEntry);
    choice.noteColumn = choiceText(form, form.noteEntry);
    choice.numberContours = form.numberContours;
    return choice;
}

}  // namespace veredan
