#pragma once

#include <QString>
#include <gtest/gtest.h>

#include <initializer_list>

namespace veredan::testing {

// The outside programs that the tests of printing and conversion run.
enum class OfficeProgram {
    LibreOffice,  // soffice, found as the editor finds it (VEREDAN_SOFFICE, else the PATH)
    PdfToHtml,    // pdftohtml of poppler-utils, which reads printed pages back as text
    PdfToPpm,     // pdftoppm of poppler-utils, which renders printed pages as pictures
    PrintServer,  // cupsd and CUPS's administration tools, for a private print server
};

// What of the programs cannot be found, each named with where it was looked
// for ("" when all are there).
QString missingOfficePrograms(std::initializer_list<OfficeProgram> programs);

// Whether a test whose program is missing fails instead of being skipped:
// VEREDAN_REQUIRE_OFFICE set (to anything but "" or "0"), as the project's
// test command sets it, so that a broken or partial install cannot turn the
// printing and conversion tests into silent passes.
bool officeProgramsRequired();

}  // namespace veredan::testing

// Skips the running test when one of the programs is missing, naming it; when
// they are required (VEREDAN_REQUIRE_OFFICE=1) the test fails with that
// message instead. For a test's body or its fixture's SetUp: it returns from
// the function.
#define VEREDAN_NEEDS_OFFICE_PROGRAMS(...)                                                            \
    do {                                                                                              \
        const QString missingOfficePrograms_ = ::veredan::testing::missingOfficePrograms({__VA_ARGS__}); \
        if (missingOfficePrograms_.isEmpty()) break;                                                  \
        if (::veredan::testing::officeProgramsRequired())                                             \
            FAIL() << missingOfficePrograms_.toStdString() << " (VEREDAN_REQUIRE_OFFICE is set)";     \
        GTEST_SKIP() << missingOfficePrograms_.toStdString();                                         \
    } while (false)
