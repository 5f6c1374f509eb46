#pragma once

#include <QList>
#include <QString>

namespace veredan {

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
};

struct FieldFinding {
    QString message;
    bool warning = false;
};

// The value the checks see: the text cleaned (a dash kept) unless the field
// has a classifier or is a password; a lone dash then counts as empty.
QString fieldRuleValue(const FieldRuleInput& field);

// The findings for one field, in the order of the rules: required fields,
// the pdf file rule, whole numbers, exact and maximum lengths, dates and the
// SNILS forms.
QList<FieldFinding> checkFieldRules(const FieldRuleInput& field);

// "NNN-NNN-NNN NN": 14 characters, "-" at 4 and 8, a blank at 12, digits elsewhere.
bool IsSnilsMask(const QString& text);
// One "@" after the first character and not last, a "." at or after it and not last.
bool IsEmailForm(const QString& text);
// An integer with an optional "-", no leading zeros, no "+", blanks or
// decimal part, within 15 significant digits.
bool isWholeNumberForm(const QString& text);

}  // namespace veredan
