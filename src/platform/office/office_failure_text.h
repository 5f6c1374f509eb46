#pragma once

#include <QString>

#include "platform/office/office_converter.h"

namespace veredan {

// A failure of LibreOffice as the user reads it and as the protocol keeps it.
struct OfficeFailureText {
    QString message;  // in Russian: what failed, the file's name and what to do
    QString reason;   // LibreOffice's own words (English), for the protocol only; empty when it gave none
};

// The converter's account of a failure (Russian, often ending with the
// English line LibreOffice wrote) turned into a message for the user: the
// English line is taken out and told in Russian with what to do about it;
// a message that does not name the file gets its name.
OfficeFailureText officeFailureText(const QString& file, const QString& converterMessage, OfficeSuiteProgram program);

// The protocol's line for LibreOffice's own words.
QString officeReasonLine(const QString& reason);

}  // namespace veredan
