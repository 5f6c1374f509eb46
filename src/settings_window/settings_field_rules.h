#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace veredan {

class DocumentDefinition;

// What the field checks of a save need to know about one field.
struct FieldRuleInput {
    QString requestKind;  // the first section kind of the window ("Declarant", "Настройки", ...)
    QString key;
    QString caption;
    QString tabName;
    QString controlKind;
    QString value;         // as the field shows it
    QString requiredFlag;  // "1": required
    QString browseMode;    // "pdf": a file field that must hold a pdf file
    QString lengthRule;    // "10": at most 10 characters; "10=": exactly 10
    QString classifier;
    QString numberFormat;  // "-2": a whole number
    bool noAgentData = false;  // the request holds nothing of a representative

    // What the rules read elsewhere, gathered by the caller from copy 1 of
    // the other fields of the request.
    const DocumentDefinition* classifiers = nullptr;  // rows of the classifiers; none: no text has a code
    QString documentsFilter;  // code prefix of the recommended document kinds; "" no filter
    // The XML-text field of a zone request has the "dXML" code "2": its
    // attached file's kind and name are not asked for.
    bool attachedFileNotNeeded = false;
    // The check box that adds the land plot's data; nullopt when the request has none.
    std::optional<bool> parcelDataTicked;
    QString parcelCheckBoxCaption;
    // The four document-quantity fields are all empty.
    bool noDocumentQuantity = false;
};

struct FieldFinding {
    QString message;
    bool warning = false;
};

// The value the checks see: the text cleaned (a dash kept) unless the field
// has a classifier or is a password; a lone dash then counts as empty.
QString fieldRuleValue(const FieldRuleInput& field);

// The findings for one field, in the order of the rules: required fields
// (plot and zone data among them), the pdf file rule, whole numbers, exact
// and maximum lengths, list values and recommended document kinds, dates,
// structured values, document quantities and the SNILS forms.
QList<FieldFinding> checkFieldRules(const FieldRuleInput& field);

// "NNN-NNN-NNN NN": 14 characters, "-" at 4 and 8, a blank at 12, digits elsewhere.
bool IsSnilsMask(const QString& text);
// One "@" after the first character and not last, a "." at or after it and not last.
bool IsEmailForm(const QString& text);
// An integer with an optional "-", no leading zeros, no "+", blanks or
// decimal part, within 15 significant digits.
bool isWholeNumberForm(const QString& text);

// The text in straight double quotes, as the messages show inserted values.
QString inQuotes(const QString& text);

// A template flag or kind compared as a number: blanks around it allowed,
// "1.0" equal to 1; a text that is no number equals none.
bool templateNumberIs(const QString& text, int number);
// A length rule that is a plain count of characters: digits only.
bool isPlainCount(const QString& text);

}  // namespace veredan
