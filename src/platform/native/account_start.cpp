// Starting a program as another account (see start_as_account in process_launcher.h).
#include "platform/native/process_launcher.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform::native {

namespace {

// Writes the whole value; in a child after fork only async-signal-safe calls are made.
void write_all(int fd, const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
}

bool read_all(int fd, void* data, std::size_t size) {
    char* at = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

struct ChildReport {
    std::int64_t step = 0; // 0 the program runs; 1 groups, 2 group, 3 user, 4 folder, 5 exec
    std::int64_t error = 0;
};

} // namespace

std::int64_t start_as_account(const std::string& path, const std::vector<std::string>& arguments,
                              const std::string& working_folder,
                              const std::map<std::string, std::string>& environment,
                              const LaunchAccount& account) {
    if (account.uid < 0 || account.gid < 0)
        throw LaunchError("program " + path + " not started: the account " + account.name + " is not known",
                          LaunchFailure::NotExecutable);
    // Everything the child needs is prepared before the fork.
    std::vector<std::string> argv_text{path};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        if (environment.find(name) == environment.end()) env_text.push_back(entry);
    }
    for (const auto& [name, value] : environment)
        env_text.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : env_text)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<gid_t> groups;
    for (std::int64_t g : account.groups)
        groups.push_back(static_cast<gid_t>(g));
    const uid_t uid = static_cast<uid_t>(account.uid);
    const gid_t gid = static_cast<gid_t>(account.gid);
    const char* folder = working_folder.empty() ? nullptr : working_folder.c_str();

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        throw LaunchError("program " + path + " not started: " + std::strerror(errno), LaunchFailure::NotExecutable);
    const pid_t middle = ::fork();
    if (middle < 0) {
        ::close(report[0]);
        ::close(report[1]);
        throw LaunchError("program " + path + " not started: " + std::strerror(errno), LaunchFailure::NotExecutable);
    }
    if (middle == 0) {
        ::close(report[0]);
        const pid_t program = ::fork();
        if (program != 0) {
            const std::int64_t id = program;
            write_all(report[1], &id, sizeof id);
            ::_exit(program < 0 ? 1 : 0);
        }
        ::setsid();
        ChildReport failed;
        if (::setgroups(groups.size(), groups.data()) != 0)
            failed.step = 1;
        else if (::setgid(gid) != 0)
            failed.step = 2;
        else if (::setuid(uid) != 0)
            failed.step = 3;
        else if (folder && ::chdir(folder) != 0)
            failed.step = 4;
        else {
            ::execve(argv[0], argv.data(), envp.data());
            failed.step = 5;
        }
        failed.error = errno;
        write_all(report[1], &failed, sizeof failed);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    std::int64_t id = -1;
    ChildReport failed;
    const bool have_id = read_all(report[0], &id, sizeof id);
    const bool child_failed = have_id && read_all(report[0], &failed, sizeof failed);
    ::close(report[0]);
    if (!have_id || id <= 0)
        throw LaunchError("program " + path + " not started: no new process", LaunchFailure::NotExecutable);
    if (child_failed) {
        static const char* steps[] = {"", "its groups", "its group", "its user", "its start folder", "the program"};
        const std::size_t step = failed.step >= 1 && failed.step <= 5 ? static_cast<std::size_t>(failed.step) : 5;
        throw LaunchError("program " + path + " not started as " + account.name + ": " + steps[step] +
                              " could not be set (" + std::strerror(static_cast<int>(failed.error)) + ")",
                          step == 4 ? LaunchFailure::FolderMissing : LaunchFailure::Other);
    }
    return id;
}

} // namespace platform::native
