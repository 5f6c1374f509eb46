#pragma once

#include <QByteArray>

#include <cerrno>
#include <functional>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace veredan::testing {

// The user nobody, whose rights the tests take on to meet files and folders
// as a user who is not their owner meets them.
constexpr uid_t kNobody = 65534;

// Runs the work as the given user and group, with the given groups besides,
// in a child process (the rights change for good there, not in the tests)
// and answers what the work answered; a child that died answers nothing.
// Where that cannot be done the answer is "skip <why>": only root may take
// on another user, as the tests do in CI. The child must not be forked from a
// program with threads of its own that the work could wait on.
inline QByteArray RunAsUser(uid_t user, gid_t group, const std::vector<gid_t>& groups,
                            const std::function<QByteArray()>& work) {
    if (::geteuid() != 0) return "skip only root may run a process as another user";
    int channel[2];
    if (::pipe(channel) != 0) return "skip no pipe for the child's answer";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const QByteArray answer =
            ::setgroups(groups.size(), groups.data()) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0
                ? QByteArray("skip another user cannot be taken on here")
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

// RunAsUser as the user nobody.
inline QByteArray RunAsNobody(const std::vector<gid_t>& groups, const std::function<QByteArray()>& work) {
    return RunAsUser(kNobody, kNobody, groups, work);
}

}  // namespace veredan::testing
