// Test-only program (never installed): an editor taking the lock of one plan,
// round after round. It answers "ready" once started. Each round it takes the
// lock when it reads a line, at the moment the line names (milliseconds since
// the epoch: several takers given one moment take the plan together), says
// "taken", "held" (another editor holds it, or a lock it may not read does)
// or "failed <reason>" (see PlanLock::Failure), then drops the lock at the
// next line and says "dropped", or "drop left" where the drop waits to be
// made again (the folder's guard was busy all the while). It takes and drops
// as the window does: the guard waited for briefly, a longer wait asked for
// made as the open's long work makes it. It ends when its input ends.
//
// Before anything else it takes on the user, group, supplementary groups and
// umask given (only root may take on another user): the editor of another
// user of the office.
//
//   plan_lock_taker [--uid N] [--gid N] [--groups N,N...] [--umask OCTAL] <plan>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/files/file_replacement.h"
#include "shell/files/plan_lock.h"

namespace {

// A number of the command line; false when it is none.
bool readNumber(const char* text, int base, unsigned long& number) {
    char* end = nullptr;
    errno = 0;
    number = std::strtoul(text, &end, base);
    return errno == 0 && end != text && *end == '\0';
}

// Takes on the user the options name; the plan's path is left in plan. False with a word on stderr when they are wrong.
bool takeOnUser(int argc, char** argv, const char*& plan) {
    std::vector<gid_t> groups;
    unsigned long uid = 0, gid = 0, mask = 0;
    bool hasUid = false, hasGid = false, hasGroups = false, hasMask = false;
    plan = nullptr;
    for (int i = 1; i < argc; ++i) {
        const bool valued = i + 1 < argc;
        if (std::strcmp(argv[i], "--uid") == 0 && valued) {
            if (!(hasUid = readNumber(argv[++i], 10, uid))) return false;
        } else if (std::strcmp(argv[i], "--gid") == 0 && valued) {
            if (!(hasGid = readNumber(argv[++i], 10, gid))) return false;
        } else if (std::strcmp(argv[i], "--umask") == 0 && valued) {
            if (!(hasMask = readNumber(argv[++i], 8, mask))) return false;
        } else if (std::strcmp(argv[i], "--groups") == 0 && valued) {
            hasGroups = true;
            for (const QString& group : QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool read = false;
                groups.push_back(gid_t(group.toUInt(&read)));
                if (!read) return false;
            }
        } else if (!plan && argv[i][0] != '-') {
            plan = argv[i];
        } else {
            return false;
        }
    }
    if (!plan) return false;
    if (hasMask) ::umask(mode_t(mask));
    if ((hasGroups || hasUid) && ::setgroups(groups.size(), groups.data()) != 0) return false;
    if (hasGid && ::setgid(gid_t(gid)) != 0) return false;
    if (hasUid) {
        if (::setuid(uid_t(uid)) != 0) return false;
        // The lock names the user the system knows by that number, not the one who started the taker.
        ::unsetenv("USER");
    }
    return true;
}

const char* failureName(veredan::PlanLock::Failure failure) {
    using Failure = veredan::PlanLock::Failure;
    switch (failure) {
    case Failure::None: return "none";
    case Failure::Held: return "held";
    case Failure::Unreadable: return "unreadable";
    case Failure::LeftOverKept: return "left-over-kept";
    case Failure::HolderKept: return "holder-kept";
    case Failure::Busy: return "busy";
    case Failure::WaitLonger: return "wait-longer";
    case Failure::NameInUse: return "name-in-use";
    case Failure::CannotWrite: return "cannot-write";
    case Failure::NameTooLong: return "name-too-long";
    case Failure::SideFileKept: return "side-file-kept";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    const char* planArgument = nullptr;
    if (!takeOnUser(argc, argv, planArgument)) {
        std::fprintf(stderr, "usage: %s [--uid N] [--gid N] [--groups N,N...] [--umask OCTAL] <plan>\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString plan = QString::fromLocal8Bit(planArgument);
    veredan::PlanLock lock;
    std::string line;
    std::cout << "ready" << std::endl;
    while (std::getline(std::cin, line)) {
        const qint64 moment = QString::fromStdString(line).toLongLong();
        // Asleep until just before the moment, then awake to it.
        const qint64 asleep = moment - QDateTime::currentMSecsSinceEpoch() - 20;
        if (asleep > 0) QThread::msleep(static_cast<unsigned long>(asleep));
        while (QDateTime::currentMSecsSinceEpoch() < moment) {
        }
        veredan::PlanLock::Taking taking = lock.take(plan);
        if (taking.failure == veredan::PlanLock::Failure::WaitLonger)
            taking = lock.take(plan, {true, nullptr, veredan::kFileLockWaitMilliseconds});
        if (taking.taken()) std::cout << "taken" << std::endl;
        else if (taking.holder) std::cout << "held" << std::endl;
        else std::cout << "failed " << failureName(taking.failure) << std::endl;
        const bool more = bool(std::getline(std::cin, line));
        lock.drop();
        if (!more) break;
        std::cout << (lock.dropsLeft() ? "drop left" : "dropped") << std::endl;
    }
    return 0;
}
