#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace veredan {

// What the text at an "&" begins.
enum class XmlReferenceKind {
    Predefined,    // one of lt, gt, amp, apos, quot
    Character,     // &#N; or &#xN; naming a character XML allows
    BadCharacter,  // a character reference to no character XML allows
    Entity,        // &name; naming any other entity
    Bare,          // no reference at all: "&" with no name, number or ";"
};

struct XmlReference {
    XmlReferenceKind kind = XmlReferenceKind::Bare;
    std::size_t length = 1;  // the reference with its "&" and ";"; 1 for a bare "&"
    std::string_view name;   // the entity's name, for Predefined and Entity
    char32_t code = 0;       // the character, for Predefined and Character
};

// Reads the reference that begins at `at` (an "&") in text ending at `end`.
XmlReference ReadXmlReference(const char* at, const char* end);

// Why a reference that is not sound cannot stand where it was written: a
// bare "&", a reference to no character, a reference to an entity nobody
// declared. In Russian, for the user.
QString XmlReferenceFaultText(const XmlReference& reference, const char* at);

// Appends the UTF-8 bytes of a character.
void AppendUtf8(std::string& out, char32_t code);

}  // namespace veredan
