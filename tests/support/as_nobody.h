#pragma once

#include <QByteArray>

#include <cerrno>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace veredan::testing {

// The user nobody, whose rights the tests take on to meet files and folders
// as a user who is not their owner meets them.
constexpr uid_t kNobody = 65534;

// A user of the office a test takes on: its number, its group, the groups
// it belongs to besides, and the umask its programs run with. No account of
// that number is needed.
struct TestUser {
    uid_t uid = kNobody;
    gid_t gid = kNobody;
    std::vector<gid_t> groups = {};
    mode_t umask = 022;
};

// Runs the work as the user, in a child process (the rights change for good
// there, not in the tests) and answers what the work answered. Where that
// cannot be done the answer is "skip <why>": only root may take on another
// user, as the tests do in CI. The child must not be forked from a program
// with threads of its own that the work could wait on.
inline QByteArray RunAsUser(const TestUser& user, const std::function<QByteArray()>& work) {
    if (::geteuid() != 0) return "skip only root may run a process as another user";
    int channel[2];
    if (::pipe(channel) != 0) return "skip no pipe for the child's answer";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::umask(user.umask);
        const QByteArray answer = ::setgroups(user.groups.size(), user.groups.data()) != 0 ||
                                          ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0
                                      ? QByteArray("skip the user cannot be taken on here")
                                      : work();
        const ssize_t written = ::write(channel[1], answer.constData(), size_t(answer.size()));
        ::_exit(written == answer.size() ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray answer;
    char buffer[4096];
    for (ssize_t got = 0; child > 0 && (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        answer.append(buffer, got);
    }
    ::close(channel[0]);
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return answer;
}

// Runs the work as the user nobody, with the given groups besides its own (see RunAsUser).
inline QByteArray RunAsNobody(const std::vector<gid_t>& groups, const std::function<QByteArray()>& work) {
    return RunAsUser({kNobody, kNobody, groups}, work);
}

}  // namespace veredan::testing
