#pragma once

#include <functional>

namespace veredan {

// One part of the internal subset of a document type declaration.
struct XmlSubsetPart {
    enum class Kind {
        Comment,             // <!-- ... -->
        Instruction,         // <? ... ?>
        ParameterReference,  // %name;
        EntityDeclaration,   // <!ENTITY ...>
        OtherDeclaration,    // <!ELEMENT ...>, <!ATTLIST ...> or <!NOTATION ...>
    };
    Kind kind = Kind::Comment;
    const char* start = nullptr;  // its "<" or "%"
    const char* end = nullptr;    // just past its closing ">" or ";"
    // In a declaration: the first "%" outside its quoted literals, or nullptr.
    const char* parameterMark = nullptr;
};

// Where and how the reading of a type declaration ended.
struct XmlTypeDeclarationScan {
    enum class Outcome {
        Closed,    // its closing ">" was read; `end` is just past it
        Unclosed,  // the text ends inside it; `end` is the end of the text
        Faulty,    // it is not well-formed at `end`
        Stopped,   // a visit stopped the reading; `end` is just past that part
    };
    Outcome outcome = Outcome::Unclosed;
    const char* end = nullptr;
};

// Tells each part of the internal subset, in order; false stops the reading.
using XmlSubsetVisit = std::function<bool(const XmlSubsetPart&)>;

// Reads the document type declaration that starts at `start` ("<!DOCTYPE")
// in a text that ends at `end`, as the XML grammar reads it:
//   "<!DOCTYPE" blanks name (blanks SYSTEM literal | blanks PUBLIC literal literal)? blanks?
//   ("[" (declaration | comment | instruction | %name; | blanks)* "]" blanks?)? ">"
// Quoted literals, comments and instructions are passed over whole, so a
// quote, "]" or ">" in them neither ends nor opens anything; a declaration
// ends at its first ">" outside its quoted literals. The external subset is
// never read. Each byte is looked at a bounded number of times, without
// recursion, whatever the text. Markup is ASCII in every encoding read as
// bytes, so the text need not be decoded.
XmlTypeDeclarationScan ScanXmlTypeDeclaration(const char* start, const char* end, const XmlSubsetVisit& visit = {});

// Just past the name that begins at `at` (at `at` itself when no name
// begins there): a name runs to a blank, a quote or a character of markup.
const char* XmlNameEnd(const char* at, const char* end);

}  // namespace veredan
