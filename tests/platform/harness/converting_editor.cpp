// Test-only program (never installed): an editor that converts one document
// to PDF over and over through its office worker, writing "converted" into
// the mark file after each conversion, until it is killed. The office worker
// integration tests kill it mid-conversion and look at what its worker leaves.
//
//   converting_editor <document> <mark file>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "platform/office/office_converter.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <document> <mark file>\n", argv[0]);
        return 2;
    }
    const QString document = QString::fromLocal8Bit(argv[1]);
    const QString pdf = QFileInfo(document).path() + QStringLiteral("/converted.pdf");
    veredan::LibreOfficeConverter converter;
    for (;;) {
        converter.convertFiles({{document, pdf}}, QStringLiteral("pdf"), veredan::OfficeSuiteProgram::Writer);
        QFile mark(QString::fromLocal8Bit(argv[2]));
        if (mark.open(QIODevice::WriteOnly)) mark.write("converted");
    }
}
