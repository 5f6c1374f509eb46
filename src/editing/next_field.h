#pragma once

namespace veredan {

class DocumentPages;

// MoveToNextField: Enter in a one-line text field, a combo, a check box or a
// date field walks on to the next field of the same section copy that can
// take the focus (no separator line, no caption-only label, no disabled
// control). When that field is not wholly on the page, the page scrolls down
// one field at a time (VS1) until it is; the focus then goes to that field.
// When no such field follows, or the page cannot scroll far enough, the focus
// stays where it is. Returns whether the focus was moved.
bool MoveToNextField(DocumentPages& pages, int element);

}  // namespace veredan
