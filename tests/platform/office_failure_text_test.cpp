#include <gtest/gtest.h>

#include "platform/office/office_failure_text.h"

namespace veredan {
namespace {

// LibreOffice's English complaints reach the user in Russian with the
// file's name and what to do; its own words are kept apart for the protocol.
TEST(OfficeFailureText, EnglishReasonsAreToldInRussianWithTheFileAndWhatToDo) {
    const QString file = QStringLiteral("/home/u/Документы ВРД/План 1 Чертеж.xlsx");
    struct Case {
        const char* what;
        QString converterMessage;
        OfficeSuiteProgram program;
        QString expectedStart;  // of the message
        QString expectedAdvice;
        QString expectedReason;
    };
    const Case cases[] = {
        {"no export filter",
         "LibreOffice не смог преобразовать файл " + file + " (код завершения 0): Error: no export filter",
         OfficeSuiteProgram::Calc, "LibreOffice не может сохранить файл " + file,
         "Установите пакет libreoffice-calc и повторите команду.", "Error: no export filter"},
        {"not loaded",
         "LibreOffice не смог преобразовать файл " + file + " (код завершения 81): Error: source file could not be loaded",
         OfficeSuiteProgram::Writer, "LibreOffice не смог открыть файл " + file, "сформируйте его заново",
         "Error: source file could not be loaded"},
        {"another English line", "LibreOffice не смог напечатать файл " + file + " (код завершения 1): javaldx failed!",
         OfficeSuiteProgram::Writer, "LibreOffice не смог обработать файл " + file, "переустановите LibreOffice",
         "javaldx failed!"},
        {"English alone", "Segmentation fault", OfficeSuiteProgram::Writer,
         "LibreOffice не смог обработать файл " + file, "переустановите LibreOffice", "Segmentation fault"},
        {"Russian without the file", "LibreOffice не закончил работу за 120 с и был остановлен.",
         OfficeSuiteProgram::Writer, "Файл " + file + ": LibreOffice не закончил работу за 120 с и был остановлен.",
         "Повторите команду", ""},
        {"Russian with the file", "Не удается сохранить файл " + file + ": Нет места на устройстве",
         OfficeSuiteProgram::Writer, "Не удается сохранить файл " + file + ": Нет места на устройстве.",
         "Повторите команду", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OfficeFailureText text = officeFailureText(file, c.converterMessage, c.program);
        EXPECT_TRUE(text.message.startsWith(c.expectedStart)) << text.message.toStdString();
        EXPECT_TRUE(text.message.contains(c.expectedAdvice)) << text.message.toStdString();
        EXPECT_EQ(text.reason, c.expectedReason);
        // No English word of LibreOffice's reaches the message.
        if (!c.expectedReason.isEmpty()) {
            EXPECT_FALSE(text.message.contains(c.expectedReason)) << text.message.toStdString();
        }
        // The message is also the protocol's entry: it never sends the reader to a protocol.
        EXPECT_FALSE(text.message.contains("протокол", Qt::CaseInsensitive)) << text.message.toStdString();
        // Only the print's own failures speak of a printer.
        EXPECT_EQ(text.message.contains("принтер"), QString(c.what).startsWith("print ")) << text.message.toStdString();
    }
    EXPECT_EQ(officeReasonLine("Error: no export filter"), "Сообщение LibreOffice: Error: no export filter");
}

}  // namespace
}  // namespace veredan
