/*
 * Checks a rewrite of XML text that binds known prefixes to namespaces of the same name, such as
 * xmlns:GKN1="GKN1", in the root start tag.
 */
#include <gtest/gtest.h>

#include <QList>

#include "settings_window/placeholder_namespaces.h"

namespace veredan {
namespace {

TEST(PlaceholderNamespaces, UsedPrefixesAreDeclaredInTheRootStartTag) {
    struct Case {
        const char* name;
        QString text;
        QString expected;
    };
    // A declaration on the root is not doubled, but one on a child does not count, since it would
    // not cover that child's siblings. Finding the end of the root tag means skipping a > inside
    // quotes, comments and the type declaration. Prefixes match as whole names, so neither xDoc1
    // nor Doc11 counts as Doc1. GKN1 is declared before Org2 although Org2 is used first, so the
    // order of use does not decide.
    const QList<Case> cases = {
        {"no colon", R"(<a x="1">b > c</a>)", R"(<a x="1">b > c</a>)"},
        {"declared already", R"(<GKN1:A xmlns:GKN1="GKN1"><GKN1:B/></GKN1:A>)",
         R"(<GKN1:A xmlns:GKN1="GKN1"><GKN1:B/></GKN1:A>)"},
        {"undeclared root prefix", R"(<GKN1:A><GKN1:B/></GKN1:A>)", R"(<GKN1:A xmlns:GKN1="GKN1"><GKN1:B/></GKN1:A>)"},
        {"declared only further down", R"(<R><Doc1:X/><Y xmlns:Doc1="Doc1"/></R>)",
         R"(<R xmlns:Doc1="Doc1"><Doc1:X/><Y xmlns:Doc1="Doc1"/></R>)"},
        {"Zon1 becomes Zon2", R"(<Zon1:A><Zon1:B/></Zon1:A>)", R"(<Zon2:A xmlns:Zon2="Zon2"><Zon2:B/></Zon2:A>)"},
        {"past a declaration and a comment, before />", R"(<?xml version="1.0"?><!-- a > b --><tns:R/>)",
         R"(<?xml version="1.0"?><!-- a > b --><tns:R xmlns:tns="tns"/>)"},
        {"past a type declaration whose comment holds a tag", R"(<!DOCTYPE R [<!-- a > <b> --><!ENTITY e "x">]><GKN1:R/>)",
         R"(<!DOCTYPE R [<!-- a > <b> --><!ENTITY e "x">]><GKN1:R xmlns:GKN1="GKN1"/>)"},
        {"a prefix in an attribute name only", R"(<R Doc2:type="x"/>)", R"(<R Doc2:type="x" xmlns:Doc2="Doc2"/>)"},
        {"a quoted > in the root tag", R"(<R a="x>y"><Qua1:Z/></R>)", R"(<R a="x>y" xmlns:Qua1="Qua1"><Qua1:Z/></R>)"},
        {"two prefixes in list order", R"(<Org2:B><GKN1:A/></Org2:B>)",
         R"(<Org2:B xmlns:GKN1="GKN1" xmlns:Org2="Org2"><GKN1:A/></Org2:B>)"},
        {"a longer name is no use", R"(<R><xDoc1:A/><Doc11:B/></R>)", R"(<R><xDoc1:A/><Doc11:B/></R>)"},
        {"no root tag", "Doc1: text only", "Doc1: text only"},
    };
    for (const Case& c : cases) {
        // The function edits its argument in place, so it works on a copy of the constant case.
        QString text = c.text;
        AddPlaceholderNamespaces(text);
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace veredan
