#pragma once

#include <sys/types.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <vector>

namespace veredan::testing {

// One process of this machine as /proc/<pid>/stat tells it.
struct ProcessStat {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    char state = '?';  // 'Z': ended, waiting to be collected
};

inline std::vector<ProcessStat> allProcesses() {
    std::vector<ProcessStat> all;
    for (const QString& name : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(name.toLongLong(&number));
        if (!number) continue;
        QFile stat("/proc/" + name + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 3) continue;
        all.push_back({pid, pid_t(fields[1].toLongLong()), pid_t(fields[2].toLongLong()),
                       fields[0].isEmpty() ? '?' : fields[0].at(0)});
    }
    return all;
}

// The live processes of a process group: a zombie (no reaper in a container)
// has ended and only waits to be collected.
inline int liveMembers(pid_t group) {
    int count = 0;
    for (const ProcessStat& process : allProcesses()) count += process.group == group && process.state != 'Z';
    return count;
}

// The files a process holds open, by their paths.
inline QStringList openFiles(pid_t pid) {
    QStringList files;
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : descriptors.entryList(QDir::Files | QDir::System)) {
        files << QFileInfo(descriptors.filePath(fd)).symLinkTarget();
    }
    return files;
}

}  // namespace veredan::testing
