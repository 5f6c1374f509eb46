#pragma once

#include <QString>
#include <QStringList>

#include "platform/long_work.h"

namespace veredan {

// One start of soffice over prepared copies of documents.
struct SofficeRunRequest {
    QString soffice;
    QString profileUrl;       // -env:UserInstallation
    QStringList arguments;    // after the common ones: the command, then the copies
    QString workFolder;
    QString stageText;        // shown with the name of the document being worked on
    QStringList documentNames;
    int timeoutMs = 120000;   // the longest wait without a sign of progress (twice that for the start)
};

struct SofficeRunEnd {
    QString error;            // it could not start or outlived its time-out; for the user
    bool cancelled = false;   // Cancel was pressed and the process killed
    bool ended = false;       // it ended by itself with exit code 0
    int exitCode = 0;
    QString reason;           // the last line it wrote to its error output
    // The file names of the converted files it has finished writing.
    QStringList finishedOutputs;
};

// Runs soffice headless without restore and lock check, in its own process
// group, with its input from nowhere. It announces each document it
// converts; the one before is then finished. Cancel, or a time-out without a
// new announcement, kills the whole group.
SofficeRunEnd runSoffice(const SofficeRunRequest& request, WorkProgress& progress);

// "(код завершения N)" with soffice's last complaint.
QString sofficeExitText(const SofficeRunEnd& end);

}  // namespace veredan
