#pragma once

#include <cstddef>
#include <string_view>

namespace veredan {

// Just past the first `closing` that lies whole between `from` and `end`, or
// nullptr when there is none. Every search for the closing text of a
// comment ("-->"), an instruction ("?>"), a CDATA section ("]]>") or a quoted
// literal (its quote) is this one; a caller searches from just past the
// opening, so that "<!-->" or "<?>" is not closed by its own opening. Linear
// in the range: the closing texts are a few bytes long.
const char* XmlClosingTextEnd(const char* from, const char* end, std::string_view closing);

// Walks the markup of a document's text forward to tell whether a place lies
// in a part whose content is not parsed as markup: a comment, a CDATA
// section, a processing instruction or the document type declaration. The
// places are asked about in order, so the walk never goes back and the whole
// text is walked at most once.
class XmlMarkupSections {
public:
    XmlMarkupSections(const char* text, const char* end)
        : m_next(text), m_end(end), m_sectionStart(text), m_sectionEnd(text) {}

    // The end of the section that holds `at`; nullptr when `at` lies outside them.
    // A section starting at `at` itself does not hold it.
    const char* sectionHolding(const char* at);

private:
    bool startsWith(const char* at, std::string_view prefix) const;
    void enter(const char* start, std::string_view closing, std::size_t openingLength);
    void enterTypeDeclaration(const char* start);

    const char* m_next;
    const char* m_end;
    const char* m_sectionStart;
    const char* m_sectionEnd;
};

}  // namespace veredan
