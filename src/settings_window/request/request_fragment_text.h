#pragma once

#include <QString>

namespace veredan {

// Readable texts of the XML fragments that structured fields and table cells
// hold. The texts are those of the elements that hold text directly (no child
// node, or a text first), in document order, joined with ", "; a text "-"
// counts as empty.

// A short description of a fragment: its texts, the root's "XMLTextNode"
// children left out; "добавлены сведения" when the fragment does not parse or
// holds no text; "" for an empty fragment.
QString DescribeRequestFragment(const QString& fragment);

// All texts of a fragment; "" when it does not parse or holds none.
QString CollectFragmentText(const QString& fragment);

}  // namespace veredan
