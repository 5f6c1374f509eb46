#include <gtest/gtest.h>

#include <string>

#include "platform/xml/xml_markup_sections.h"
#include "platform/xml/xml_type_declaration_scan.h"

namespace veredan {
namespace {

using Outcome = XmlTypeDeclarationScan::Outcome;

const char* kindName(XmlSubsetPart::Kind kind) {
    switch (kind) {
        case XmlSubsetPart::Kind::Comment: return "comment";
        case XmlSubsetPart::Kind::Instruction: return "instruction";
        case XmlSubsetPart::Kind::ParameterReference: return "parameter";
        case XmlSubsetPart::Kind::EntityDeclaration: return "entity";
        case XmlSubsetPart::Kind::OtherDeclaration: return "declaration";
    }
    return "?";
}

struct Scanned {
    Outcome outcome;
    std::string rest;   // the text from where the reading ended
    std::string parts;  // each part's kind and text; after "@" a declaration's text from its "%"
};

Scanned scan(const std::string& text) {
    std::string parts;
    const XmlTypeDeclarationScan result =
        ScanXmlTypeDeclaration(text.data(), text.data() + text.size(), [&parts](const XmlSubsetPart& part) {
            if (!parts.empty()) parts += ' ';
            parts += kindName(part.kind);
            parts += '{' + std::string(part.start, part.end) + '}';
            if (part.parameterMark) parts += '@' + std::string(part.parameterMark, part.end);
            return true;
        });
    return {result.outcome, std::string(result.end, text.data() + text.size()), parts};
}

// Each declaration is followed by "<a/>": a declaration that is read whole
// leaves just that; one that is not well-formed leaves the text from its fault.
TEST(XmlTypeDeclarationScan, ReadsTheDeclarationAsTheGrammarDoes) {
    struct Case {
        const char* name;
        std::string text;
        Outcome outcome;
        std::string rest;
        std::string parts;
    };
    const Case cases[] = {
        {"no subset", "<!DOCTYPE a><a/>", Outcome::Closed, "<a/>", ""},
        {"an apostrophe in a comment",
         "<!DOCTYPE a [<!-- the surveyor's copy --><!ENTITY x1 \"410300.00\">]><a/>", Outcome::Closed, "<a/>",
         "comment{<!-- the surveyor's copy -->} entity{<!ENTITY x1 \"410300.00\">}"},
        {"a ] and a > in a comment", "<!DOCTYPE a [\n  <!-- ]> -->\n  <!ENTITY e 'x'>\n]>\n<a/>", Outcome::Closed,
         "\n<a/>", "comment{<!-- ]> -->} entity{<!ENTITY e 'x'>}"},
        {"quotes, ] and > in an instruction", "<!DOCTYPE a [<?note it's \"]>\" ?><!ENTITY e 'x'>]><a/>",
         Outcome::Closed, "<a/>", "instruction{<?note it's \"]>\" ?>} entity{<!ENTITY e 'x'>}"},
        {"a > and ] in an entity value", "<!DOCTYPE a [<!ENTITY e \"a>b]c\"><!ENTITY f 'it\"s'>]><a/>",
         Outcome::Closed, "<a/>", "entity{<!ENTITY e \"a>b]c\">} entity{<!ENTITY f 'it\"s'>}"},
        {"quotes in an attribute default and a notation's literals",
         "<!DOCTYPE a [<!ATTLIST a n CDATA \"]'>\"><!NOTATION n PUBLIC '-//\"x\"//' \"n.txt\">]><a/>",
         Outcome::Closed, "<a/>",
         "declaration{<!ATTLIST a n CDATA \"]'>\">} declaration{<!NOTATION n PUBLIC '-//\"x\"//' \"n.txt\">}"},
        {"quotes and brackets in the external identifier",
         "<!DOCTYPE a PUBLIC \"-//'[x]'//\" 'a]\">.dtd' [<!ELEMENT a (#PCDATA)>]><a/>", Outcome::Closed, "<a/>",
         "declaration{<!ELEMENT a (#PCDATA)>}"},
        {"a system identifier and no subset", "<!DOCTYPE a SYSTEM \"a'>.dtd\" ><a/>", Outcome::Closed, "<a/>", ""},
        {"a comment opening in a literal opens nothing",
         "<!DOCTYPE a [<!ENTITY e \"<!--\"><!ENTITY f \"-->\">]><a/>", Outcome::Closed, "<a/>",
         "entity{<!ENTITY e \"<!--\">} entity{<!ENTITY f \"-->\">}"},
        {"parameter entities", "<!DOCTYPE a [%p; <!ELEMENT a %c;>]><a/>", Outcome::Closed, "<a/>",
         "parameter{%p;} declaration{<!ELEMENT a %c;>}@%c;>"},
        // Not closed: the reading runs to the end of the text, whatever stands there.
        {"an unclosed subset", "<!DOCTYPE a [<!ENTITY e 'x'>", Outcome::Unclosed, "", "entity{<!ENTITY e 'x'>}"},
        {"an unclosed comment in the subset", "<!DOCTYPE a [<!-- ]> <a/>", Outcome::Unclosed, "", ""},
        {"an unclosed instruction in the subset", "<!DOCTYPE a [<?pi ]> <a/>", Outcome::Unclosed, "", ""},
        {"a comment's opening does not close it", "<!DOCTYPE a [<!-->]><a/>", Outcome::Unclosed, "", ""},
        {"an instruction's opening does not close it", "<!DOCTYPE a [<?>]><a/>", Outcome::Unclosed, "", ""},
        {"an unclosed entity value", "<!DOCTYPE a [<!ENTITY e \"x]><a/>", Outcome::Unclosed, "", ""},
        {"an unclosed declaration", "<!DOCTYPE a [<!ELEMENT a ANY", Outcome::Unclosed, "", ""},
        {"an unclosed external identifier", "<!DOCTYPE a SYSTEM 'a.dtd><a/>", Outcome::Unclosed, "", ""},
        {"cut after the name", "<!DOCTYPE a", Outcome::Unclosed, "", ""},
        {"cut after the subset", "<!DOCTYPE a []  ", Outcome::Unclosed, "", ""},
        // Not well-formed: the reading stops at the fault.
        {"markup where a declaration should stand", "<!DOCTYPE a [<!ENTITY e 'x'>\n<a/>", Outcome::Faulty,
         "<a/>", "entity{<!ENTITY e 'x'>}"},
        {"a quote between declarations", "<!DOCTYPE a [ 'x' ]><a/>", Outcome::Faulty, "'x' ]><a/>", ""},
        {"a > between declarations", "<!DOCTYPE a [<!ELEMENT a ANY>>]><a/>", Outcome::Faulty, ">]><a/>",
         "declaration{<!ELEMENT a ANY>}"},
        {"a comment inside a declaration", "<!DOCTYPE a [<!ELEMENT a <!-- ' --> ANY>]><a/>", Outcome::Faulty,
         "<!-- ' --> ANY>]><a/>", ""},
        {"an unknown declaration", "<!DOCTYPE a [<!FOO a>]><a/>", Outcome::Faulty, "<!FOO a>]><a/>", ""},
        {"a keyword run into a name", "<!DOCTYPE a [<!ELEMENTa ANY>]><a/>", Outcome::Faulty, "a ANY>]><a/>", ""},
        {"a conditional section", "<!DOCTYPE a [<![IGNORE[ ]]>]><a/>", Outcome::Faulty, "<![IGNORE[ ]]>]><a/>", ""},
        {"no name", "<!DOCTYPE [ ]><a/>", Outcome::Faulty, "[ ]><a/>", ""},
        {"no blank after DOCTYPE", "<!DOCTYPEa><a/>", Outcome::Faulty, "a><a/>", ""},
        {"text after the subset", "<!DOCTYPE a [] x><a/>", Outcome::Faulty, "x><a/>", ""},
        {"a parameter reference without its semicolon", "<!DOCTYPE a [%p ]><a/>", Outcome::Faulty, " ]><a/>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scanned scanned = scan(c.text);
        EXPECT_EQ(scanned.outcome, c.outcome);
        EXPECT_EQ(scanned.rest, c.rest);
        EXPECT_EQ(scanned.parts, c.parts);
    }
}

TEST(XmlTypeDeclarationScan, VisitThatRefusesAPartStopsTheReadingAfterIt) {
    const std::string text = "<!DOCTYPE a [<!ENTITY e 'x'><!-- ' --><!ENTITY f 'y'>]><a/>";
    int visits = 0;
    const XmlTypeDeclarationScan result =
        ScanXmlTypeDeclaration(text.data(), text.data() + text.size(), [&visits](const XmlSubsetPart& part) {
            ++visits;
            return part.kind != XmlSubsetPart::Kind::Comment;
        });
    EXPECT_EQ(result.outcome, Outcome::Stopped);
    EXPECT_EQ(std::string(result.end), "<!ENTITY f 'y'>]><a/>");
    EXPECT_EQ(visits, 2);
}

// Hostile subsets of many parts, many quotes or an opening never closed are
// read to their end in one pass, part by part, without recursion.
TEST(XmlTypeDeclarationScan, HostileSubsetsAreReadToTheirEnd) {
    const std::string many(200000, '\'');
    struct Case {
        const char* name;
        std::string text;
        Outcome outcome;
    };
    const Case cases[] = {
        {"many comments with quotes", "<!DOCTYPE a [" + [] {
             std::string parts;
             for (int i = 0; i < 100000; ++i) parts += "<!--'\"]>-->";
             return parts;
         }() + "]><a/>",
         Outcome::Closed},
        {"many quotes in one comment", "<!DOCTYPE a [<!--" + many + "-->]><a/>", Outcome::Closed},
        {"many quotes after an unclosed comment", "<!DOCTYPE a [<!--" + many, Outcome::Unclosed},
        {"many parameter references", "<!DOCTYPE a [" + [] {
             std::string parts;
             for (int i = 0; i < 100000; ++i) parts += "%p;";
             return parts;
         }(),
         Outcome::Unclosed},
        {"a declaration that never closes", "<!DOCTYPE a [<!ATTLIST a " + std::string(200000, ']'),
         Outcome::Unclosed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int parts = 0;
        const XmlTypeDeclarationScan result = ScanXmlTypeDeclaration(
            c.text.data(), c.text.data() + c.text.size(), [&parts](const XmlSubsetPart&) { return ++parts > 0; });
        EXPECT_EQ(result.outcome, c.outcome);
    }
}

// The one search for the end of a comment, instruction, CDATA section or
// literal: the first closing text that lies whole in the range it is given,
// never one that runs past the range's end.
TEST(XmlClosingTextEnd, FindsTheFirstClosingTextWholeInTheRange) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t from;
        std::size_t to;  // the range's end; npos for the text's end
        std::string closing;
        std::string rest;  // the text from the end found; "-" when none
    };
    constexpr std::size_t whole = std::string::npos;
    const Case cases[] = {
        {"a comment with dashes inside", "<!-- a -- b -->c", 4, whole, "-->", "c"},
        {"the first of two", "<?a?>b?>c", 2, whole, "?>", "b?>c"},
        {"at the very end", "<![CDATA[x]]>", 9, whole, "]]>", ""},
        {"run into more of its own bytes", "<![CDATA[x]]]]>", 9, whole, "]]>", ""},
        {"a literal's quote", "'it\"s' x", 1, whole, "'", " x"},
        {"cut by the text's end", "<!-- a --", 4, whole, "-->", "-"},
        {"cut by the range's end", "<?pi a?>b", 2, 7, "?>", "-"},
        {"an empty range", "<?", 2, whole, "?>", "-"},
        {"an opening is not its own closing", "<!-->", 4, whole, "-->", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* const end = c.text.data() + (c.to == whole ? c.text.size() : c.to);
        const char* const found = XmlClosingTextEnd(c.text.data() + c.from, end, c.closing);
        EXPECT_EQ(found ? std::string(found, c.text.data() + c.text.size()) : std::string("-"), c.rest);
    }
}

// The sections of markup whose content is not parsed use the same reading
// of the type declaration: a place after it is outside, one inside is held
// up to its end, and a faulty declaration holds nothing past its fault. The
// opening of a comment or instruction never closes it.
TEST(XmlMarkupSections, SectionEndsWhereItsReadingEnds) {
    struct Case {
        const char* name;
        std::string text;
        std::string place;    // the first occurrence of this text is asked about
        std::string heldTo;   // the text from the end of the section holding it; "-" when outside
    };
    const Case cases[] = {
        {"after a subset with an apostrophe in a comment",
         "<!DOCTYPE a [<!-- the surveyor's copy --><!ENTITY x1 \"1\">]><a X=\"&x1;\"/>", "&x1;", "-"},
        {"after a subset with a ] in a comment", "<!DOCTYPE a [<!-- ] --><!ENTITY e \"&f;\">]><a/>", "&f;",
         "<a/>"},
        {"in a comment of the subset", "<!DOCTYPE a [<!-- &c; -->]>\n<a/>", "&c;", "\n<a/>"},
        {"after a faulty subset", "<!DOCTYPE a [ junk ]><a>&x;</a>", "&x;", "-"},
        {"in an unclosed subset", "<!DOCTYPE a [<!-- ' --> <!ENTITY e \"&x;", "&x;", ""},
        {"after a comment's opening alone", "<a><!-->&x;</a>", "&x;", ""},
        {"after an instruction's opening alone", "<a><?>&x;</a>", "&x;", ""},
        {"after an empty CDATA section", "<a><![CDATA[]]>&x;</a>", "&x;", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XmlMarkupSections sections(c.text.data(), c.text.data() + c.text.size());
        const char* held = sections.sectionHolding(c.text.data() + c.text.find(c.place));
        EXPECT_EQ(held ? std::string(held, c.text.data() + c.text.size()) : std::string("-"), c.heldTo);
    }
}

}  // namespace
}  // namespace veredan
