/*
 * Moves the focus on from one element to the next usable one in the same section copy. The search
 * goes through the definition's field order and asks the pages for the matching controls; the move
 * then scrolls until the page state reports the target as shown, and sets the focus last.
 */
#include "editing/next_field.h"

#include <QScrollBar>
#include <QWidget>

#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_numbers.h"

namespace veredan {
namespace {

const QString kSeparatorKind = QStringLiteral("Разделитель");

bool canTakeFocus(const QWidget* control) {
    return control && control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

// The first element after `element` in its section copy that can take the focus.
int nextFocusableElement(const DocumentPages& pages, int element) {
    const DocumentDefinition& definition = pages.definition();
    const int field = fieldIndexOfElement(element);
    const int kind = definition.НомерРаздела(definition.sFieldSectionKinds.value(field));
    // The end of a section kind is the first field of the kind after it, so the list needs a
    // closing entry behind the last kind; without one nothing is found.
    if (kind < 0 || kind + 1 >= definition.lSectionKindFirstFields.size()) return kNoElement;
    const int endField = definition.lSectionKindFirstFields.at(kind + 1);
    for (int next = field + 1; next < endField && next < definition.fieldCount(); ++next) {
        if (definition.sFieldControlKinds.value(next) == kSeparatorKind) continue;
        // element - field is the offset of this section copy: with element 1012 and field 12,
        // field 14 becomes candidate 1014.
        const int candidate = element - field + next;
        if (canTakeFocus(pages.control(candidate, kElementMain))) return candidate;
    }
    return kNoElement;
}

}  // namespace

bool MoveToNextField(DocumentPages& pages, int element) {
    if (element < 0) return false;
    const int target = nextFocusableElement(pages, element);
    if (target == kNoElement) return false;
    // Each scroll step lays the page out again and moves the last wholly shown field.
    QScrollBar* scroll = pages.pageScrollBar();
    const DocumentState& state = pages.state();
    while (target > state.lLastShownElement && scroll && scroll->value() < scroll->maximum())
        scroll->setValue(scroll->value() + 1);
    // Scrolling ran out before the target was shown; the page stays at the position it reached.
    if (target > state.lLastShownElement) return false;
    QWidget* control = pages.control(target, kElementMain);
    control->setFocus(Qt::TabFocusReason);
    return true;
}

}  // namespace veredan
