/*
 * Jumps from one "&" to the next, reads the reference there and stops at the first one that is
 * unsound, giving its offset from the start of the text. The order of the tests keeps the costlier
 * look at the surrounding markup for the few references that need it.
 */
#include "platform/xml/xml_reference_check.h"

#include <cstring>

#include "platform/xml/xml_entity_expansion.h"
#include "platform/xml/xml_markup_sections.h"
#include "platform/xml/xml_reference_syntax.h"

namespace veredan {

XmlTextFault FirstUnsoundXmlReference(const char* text, std::size_t size, XmlEntityExpansion& entities) {
    const char* const end = text + size;
    XmlMarkupSections sections(text, end);
    const char* p = text;
    while (p < end) {
        const auto* amp = static_cast<const char*>(std::memchr(p, '&', std::size_t(end - p)));
        if (!amp) break;
        const XmlReference reference = ReadXmlReference(amp, end);
        // The length is at least 1, so the scan moves on even after a bare "&".
        p = amp + reference.length;
        if (reference.kind == XmlReferenceKind::Predefined || reference.kind == XmlReferenceKind::Character) continue;
        // This must come before checkReference, or an entity name inside a comment or CDATA
        // section would be checked as a real reference.
        if (const char* sectionEnd = sections.sectionHolding(amp)) {
            p = sectionEnd;
            continue;
        }
        if (reference.kind == XmlReferenceKind::Entity) {
            const QString fault = entities.checkReference(reference.name, amp, reference.length);
            if (fault.isEmpty()) continue;
            return {amp - text, fault};
        }
        return {amp - text, XmlReferenceFaultText(reference, amp)};
    }
    return {};
}

}  // namespace veredan
