/*
 * Starts host programs for Windows command lines and tracks them behind integer handles.
 * splitCommandLine splits a command line, resolveCommandLine turns its first word into a host
 * program through host.ini [Programs], the drive map or PATH, and startHostProcess spawns the host
 * argument vector with posix_spawn. Each child gets a ChildState that two parties share: a
 * detached reaper thread, which records the exit code and signals `ended`, and the HandleEntry
 * stored in the global table under a new handle. The wait, query, terminate and output calls look
 * the handle up and then work on that shared state. closeProcessHandle only drops the table's
 * reference.
 */
#include "platform/Process.h"

#include "platform/Host.h"
#include "platform/HostError.h"
#include "platform/HostProcess.h"
#include "platform/Paths.h"
#include "platform/WinTypes.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Handed to posix_spawn, so each child inherits this process's environment as it stands.
extern char** environ;

namespace platform {

namespace {

using StatBuf = struct ::stat;

// How long a terminated process gets to end after SIGTERM before SIGKILL.
constexpr std::chrono::milliseconds kTerminateGrace{1000};
// How long terminateProcess waits for the end after SIGKILL.
constexpr std::chrono::milliseconds kKillWait{5000};

// What the reaper thread of a child and the handle's users share. The child
// is reaped under the mutex, so while `exited` is false its pid cannot have
// been given to another process and signalling it is safe.
struct ChildState
{
    // Written once before the reaper thread starts and only read afterwards, so reap reads it
    // without the lock.
    pid_t pid = -1;
    // True when the child leads a process group of its own, whose id is its pid; signalChild then
    // also signals -pid.
    bool ownGroup = false;
    std::mutex mutex;
    std::condition_variable ended;
    // The predicate of `ended`. Only reap sets it, after the child is reaped or waitid failed.
    bool exited = false;
    // The code from exitCodeOf. It stays 0 when waitid failed.
    quint32 exitCode = 0;
    // processExitCode prefers this over exitCode, so a terminated process reports the caller's
    // code rather than 128 + the signal.
    std::optional<quint32> givenExitCode; // set by terminateProcess
};

// One handle's state: the child state shared with its reaper thread, and the read end of the
// output pipe. Callers get the entry as a shared_ptr, so an entry they found stays alive even
// after closeProcessHandle erases it from the table.
struct HandleEntry
{
    std::shared_ptr<ChildState> child;
    int pipe = -1; // read end of the output pipe, -1 when none or closed
    // True only when the pipe was closed on end of file or a read error. It stays false when there
    // never was a pipe, and waitForProcessOutput tells those two cases apart with it.
    bool pipeEnded = false;

    // Runs when the last reference goes. That may be after closeProcessHandle, if another call
    // still holds the entry.
    ~HandleEntry()
    {
        if (pipe >= 0) {
            ::close(pipe);
        }
    }
};

// The handle map. Its mutex also guards each entry's pipe and pipeEnded in readProcessOutput and
// waitForProcessOutput.
struct Table
{
    std::mutex mutex;
    std::map<ProcessHandle, std::shared_ptr<HandleEntry>> entries;
    // Starts at 1 and only counts up, so a handle is never given to a second process.
    ProcessHandle next = 1;
};

Table& table()
{
    static Table t;
    return t;
}

// Returns the shared entry so the caller can go on using it after the table lock is released. An
// unknown or closed handle sets ErrorInvalidHandle.
std::shared_ptr<HandleEntry> findEntry(ProcessHandle handle)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.entries.find(handle);
    if (it == t.entries.end()) {
        setLastError(ErrorInvalidHandle);
        return nullptr;
    }
    return it->second;
}

// A signal death gives 128 + the signal number, as shells report it.
quint32 exitCodeOf(const siginfo_t& info)
{
    // With WEXITED the code is CLD_EXITED, CLD_KILLED or CLD_DUMPED. For the last two, si_status
    // is the signal number, so SIGKILL (9) gives 137 and SIGTERM (15) gives 143.
    if (info.si_code == CLD_EXITED) {
        return static_cast<quint32>(info.si_status);
    }
    return 128u + static_cast<quint32>(info.si_status);
}

// Waits for the child's end without reaping it, then records the exit code
// and reaps it under the state's mutex.
void reap(const std::shared_ptr<ChildState>& child)
{
    siginfo_t info{};
    int rc;
    // WNOWAIT leaves the child a zombie, so its pid stays taken while the code is read. A wait cut
    // short by a signal (EINTR) is retried.
    do {
        rc = ::waitid(P_PID, static_cast<id_t>(child->pid), &info, WEXITED | WNOWAIT);
    } while (rc != 0 && errno == EINTR);
    // The lock is held across the real reap. signalChild runs under the same lock after checking
    // exited, so it never signals a pid that has already been freed.
    std::lock_guard lock(child->mutex);
    if (rc == 0) {
        child->exitCode = exitCodeOf(info);
        int status = 0;
        while (::waitpid(child->pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // Set even when waitid failed, so no waiter stays blocked; exitCode then keeps 0.
    child->exited = true;
    child->ended.notify_all();
}

// Callers hold child.mutex and have seen exited false. A group leader's whole group gets the
// signal, and the pid gets it as well.
void signalChild(const ChildState& child, int signal)
{
    if (child.ownGroup) {
        ::kill(-child.pid, signal);
    }
    ::kill(child.pid, signal);
}

bool isExecutableFile(const QString& hostPath)
{
    const QByteArray path = QFile::encodeName(hostPath);
    StatBuf st{};
    // S_ISREG excludes directories, which pass access(X_OK) when they can be searched.
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.constData(), X_OK) == 0;
}

bool endsWithExe(const QString& name)
{
    return name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive);
}

QString withoutExe(const QString& name)
{
    // 4 is the length of ".exe".
    return endsWithExe(name) ? name.left(name.size() - 4) : name;
}

bool isWindowsPath(const QString& name)
{
    // A backslash anywhere, or a colon as the second character ("C:x"), marks a Windows path. A
    // name with only "/" is none.
    return name.contains(QLatin1Char('\\')) || (name.size() >= 2 && name.at(1) == QLatin1Char(':'));
}

// The host command line that host.ini [Programs] gives a program name, or
// nothing when none is given.
std::optional<QString> mappedProgram(const QString& name)
{
    const QString programs = QStringLiteral("Programs");
    const QString bare = withoutExe(name);
    // Both the key and the name are stripped of ".exe" and compared without case, so "CHKDSK" and
    // "chkdsk.EXE" both match the key "chkdsk.exe". The first matching key in Host::keys order
    // wins.
    for (const QString& key : Host::keys(programs)) {
        if (withoutExe(key).compare(bare, Qt::CaseInsensitive) == 0) {
            return Host::value(programs, key);
        }
    }
    return std::nullopt;
}

} // namespace

QStringList splitCommandLine(const QString& commandLine)
{
    QStringList words;
    const qsizetype n = commandLine.size();
    auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype i = 0;
    while (i < n && isBlank(commandLine.at(i))) {
        ++i;
    }
    // An empty or all-blank line gives an empty list.
    if (i >= n) {
        return words;
    }

    // The program name: quotes group blanks, a backslash is a plain character.
    QString word;
    // Quotes may sit anywhere in the name: `"C:\Program Files\x.exe" -a` gives C:\Program
    // Files\x.exe, and a"b c"d gives ab cd.
    bool quoted = false;
    for (; i < n; ++i) {
        const QChar c = commandLine.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (isBlank(c) && !quoted) {
            break;
        } else {
            word += c;
        }
    }
    words << word;

    // The arguments: 2n backslashes and a quote give n backslashes and toggle
    // quoting, 2n+1 backslashes and a quote give n backslashes and a literal
    // quote, other backslashes are literal; inside quotes "" is a literal
    // quote and quoting goes on.
    while (true) {
        while (i < n && isBlank(commandLine.at(i))) {
            ++i;
        }
        if (i >= n) {
            break;
        }
        word.clear();
        quoted = false;
        while (i < n) {
            const QChar c = commandLine.at(i);
            if (c == QLatin1Char('\\')) {
                // The run is counted first. `\\\"` (3) gives one backslash and a literal quote.
                // `\\"` (2) gives one backslash and leaves the quote to toggle quoting. `a\\b`
                // keeps both backslashes.
                qsizetype count = 0;
                while (i < n && commandLine.at(i) == QLatin1Char('\\')) {
                    ++count;
                    ++i;
                }
                if (i < n && commandLine.at(i) == QLatin1Char('"')) {
                    word += QString(count / 2, QLatin1Char('\\'));
                    if (count % 2 == 1) {
                        word += QLatin1Char('"');
                        ++i;
                    }
                } else {
                    word += QString(count, QLatin1Char('\\'));
                }
                // Without advancing past an even-count quote, which the quote branch below then
                // handles on the next pass.
                continue;
            }
            if (c == QLatin1Char('"')) {
                // Inside quotes, "" adds a quote and stays quoted, so "a""b" gives a"b. Outside
                // quotes it closes and reopens, adding nothing.
                if (quoted && i + 1 < n && commandLine.at(i + 1) == QLatin1Char('"')) {
                    word += QLatin1Char('"');
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            if (isBlank(c) && !quoted) {
                break;
            }
            word += c;
            ++i;
        }
        // An argument written as "" gives an empty word. Blanks between arguments give none.
        words << word;
    }
    return words;
}

QString findHostProgram(const QString& nameOrPath)
{
    // An absolute path is checked as it stands. A relative path with "/" is never resolved against
    // the current folder. A bare name goes through PATH, where findExecutable returns empty when
    // nothing is found.
    if (nameOrPath.isEmpty()) {
        return {};
    }
    if (nameOrPath.startsWith(QLatin1Char('/'))) {
        return isExecutableFile(nameOrPath) ? nameOrPath : QString();
    }
    if (nameOrPath.contains(QLatin1Char('/'))) {
        return {};
    }
    return QStandardPaths::findExecutable(nameOrPath);
}

QStringList resolveCommandLine(const QString& commandLine)
{
    QStringList words = splitCommandLine(commandLine);
    // Also nothing for a first word that is empty, as in `"" x`.
    if (words.isEmpty() || words.first().isEmpty()) {
        return {};
    }
    const QString name = words.takeFirst();

    if (const std::optional<QString> mapped = mappedProgram(name)) {
        // The mapped line is split by the same rules, and its first word must be absolute or in
        // PATH. "chkdsk.exe /f" with chkdsk.exe=/opt/tools/check -v gives /opt/tools/check, -v,
        // /f.
        QStringList hostWords = splitCommandLine(*mapped);
        if (hostWords.isEmpty()) {
            return {};
        }
        hostWords.first() = findHostProgram(hostWords.first());
        if (hostWords.first().isEmpty()) {
            return {};
        }
        return hostWords + words;
    }

    QString program;
    // The host path is tried as it is, then without ".exe", so "C:\tools\x.exe" runs /tools/x when
    // only that file exists on a drive mapped at "/".
    if (isWindowsPath(name)) {
        const QString host = toHostPath(name);
        if (!host.isEmpty() && isExecutableFile(host)) {
            program = host;
        } else if (!host.isEmpty() && endsWithExe(host) && isExecutableFile(withoutExe(host))) {
            program = withoutExe(host);
        }
    } else if (!name.contains(QLatin1Char('/'))) {
        program = findHostProgram(name);
        if (program.isEmpty() && endsWithExe(name)) {
            program = findHostProgram(withoutExe(name));
        }
    }
    if (program.isEmpty()) {
        return {};
    }
    words.prepend(program);
    return words;
}

ProcessHandle startHostProcess(const QStringList& hostArgv, const StartOptions& options,
                               const QString& hostWorkingDirectory)
{
    std::vector<QByteArray> argBytes;
    argBytes.reserve(static_cast<size_t>(hostArgv.size()));
    for (const QString& arg : hostArgv) {
        argBytes.push_back(QFile::encodeName(arg));
    }
    return startHostProcess(std::move(argBytes), options, QFile::encodeName(hostWorkingDirectory));
}

ProcessHandle startHostProcess(std::vector<QByteArray> argBytes, const StartOptions& options,
                               const QByteArray& workingDirectory)
{
    // posix_spawn does not search PATH, so the program must already be an absolute host path, as
    // resolveCommandLine gives it.
    if (argBytes.empty() || !argBytes.front().startsWith('/')) {
        setLastError(ErrorFileNotFound);
        return -1;
    }
    // The pointers point into argBytes, which must outlive the posix_spawn call below.
    std::vector<char*> argv;
    for (QByteArray& arg : argBytes) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    // O_CLOEXEC keeps both ends out of the child. dup2 then gives it stdout and stderr copies of
    // the write end without that flag.
    if (options.captureOutput && ::pipe2(pipeFds, O_CLOEXEC) != 0) {
        setLastError(errorFromErrno(errno));
        return -1;
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attr);
    // An empty mask and every signal reset to its default, so the child inherits neither blocked
    // nor ignored signals from this program.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    // A hidden program gets a process group of its own, so that terminating
    // it also ends what it started.
    const bool ownGroup = options.hidden;
    if (ownGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        ::posix_spawnattr_setpgroup(&attr, 0);
    }
    ::posix_spawnattr_setflags(&attr, flags);
    sigset_t signalSet;
    sigemptyset(&signalSet);
    ::posix_spawnattr_setsigmask(&attr, &signalSet);
    sigfillset(&signalSet);
    ::posix_spawnattr_setsigdefault(&attr, &signalSet);

    // No started program reads this program's own input (a terminal, a pipe).
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (options.captureOutput) {
        ::posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    } else if (options.hidden) {
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    // With no folder given, the child starts in this process's current folder. closefrom then
    // closes every descriptor above stderr in the child.
    if (!workingDirectory.isEmpty()) {
        ::posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.constData());
    }
    ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, argv.front(), &actions, &attr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attr);
    // The parent closes its write end at once, so the read end reports end of file when the child
    // and its descendants close theirs.
    if (pipeFds[1] >= 0) {
        ::close(pipeFds[1]);
    }
    if (rc != 0) {
        if (pipeFds[0] >= 0) {
            ::close(pipeFds[0]);
        }
        // posix_spawn returns the error number instead of setting errno.
        setLastError(errorFromErrno(rc));
        return -1;
    }
    // Non-blocking, so readProcessOutput returns what is waiting instead of blocking.
    if (pipeFds[0] >= 0) {
        ::fcntl(pipeFds[0], F_SETFL, ::fcntl(pipeFds[0], F_GETFL) | O_NONBLOCK);
    }

    auto child = std::make_shared<ChildState>();
    child->pid = pid;
    child->ownGroup = ownGroup;
    try {
        // The thread keeps its own copy of the shared_ptr, so the state lives until the reap even
        // after the handle is closed.
        std::thread(reap, child).detach();
    } catch (const std::system_error&) {
        // Without a reaper the child would stay a zombie: stop it now.
        signalChild(*child, SIGKILL);
        // Reaped here directly, since no reaper thread exists.
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        if (pipeFds[0] >= 0) {
            ::close(pipeFds[0]);
        }
        setLastError(ErrorGenFailure);
        return -1;
    }

    auto entry = std::make_shared<HandleEntry>();
    entry->child = std::move(child);
    entry->pipe = pipeFds[0];
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const ProcessHandle handle = t.next++;
    t.entries.emplace(handle, std::move(entry));
    setLastError(ErrorSuccess);
    return handle;
}

ProcessHandle startProcess(const QString& commandLine, const StartOptions& options)
{
    const QStringList argv = resolveCommandLine(commandLine);
    if (argv.isEmpty()) {
        setLastError(ErrorFileNotFound);
        return -1;
    }
    QString workingDirectory;
    if (!options.workingDirectory.isEmpty()) {
        workingDirectory = toHostPath(options.workingDirectory);
        // The folder must map to a host path and exist. Otherwise ErrorDirectory is set before
        // anything starts.
        if (workingDirectory.isEmpty() || !QFileInfo(workingDirectory).isDir()) {
            setLastError(ErrorDirectory);
            return -1;
        }
    }
    return startHostProcess(argv, options, workingDirectory);
}

WaitResult waitForProcess(ProcessHandle handle, int timeoutMs)
{
    const std::shared_ptr<HandleEntry> entry = findEntry(handle);
    if (!entry) {
        return WaitResult::Failed;
    }
    ChildState& child = *entry->child;
    std::unique_lock lock(child.mutex);
    // The predicate covers a child that has already ended and spurious wakeups. A timeout of 0
    // answers at once with Finished or Timeout.
    if (timeoutMs < 0) {
        child.ended.wait(lock, [&] { return child.exited; });
        return WaitResult::Finished;
    }
    return child.ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return child.exited; })
               ? WaitResult::Finished
               : WaitResult::Timeout;
}

bool isProcessRunning(ProcessHandle handle)
{
    const std::shared_ptr<HandleEntry> entry = findEntry(handle);
    if (!entry) {
        return false;
    }
    std::lock_guard lock(entry->child->mutex);
    // False for an invalid handle too, with ErrorInvalidHandle set.
    return !entry->child->exited;
}

bool processExitCode(ProcessHandle handle, quint32& exitCode)
{
    const std::shared_ptr<HandleEntry> entry = findEntry(handle);
    if (!entry) {
        return false;
    }
    ChildState& child = *entry->child;
    std::lock_guard lock(child.mutex);
    if (!child.exited) {
        return false;
    }
    // After terminateProcess(h, 5) this gives 5, although a SIGTERM death records 143.
    exitCode = child.givenExitCode.value_or(child.exitCode);
    return true;
}

bool terminateProcess(ProcessHandle handle, quint32 exitCode)
{
    const std::shared_ptr<HandleEntry> entry = findEntry(handle);
    if (!entry) {
        return false;
    }
    ChildState& child = *entry->child;
    std::unique_lock lock(child.mutex);
    // A process that has already ended cannot be terminated: ErrorAccessDenied.
    if (child.exited) {
        setLastError(ErrorAccessDenied);
        return false;
    }
    // Set before signalling, so this code is reported even if the child exits on its own during
    // the grace period.
    child.givenExitCode = exitCode;
    signalChild(child, SIGTERM);
    // wait_for releases the lock while waiting, so the reaper can set exited. The lock is held
    // while signalling, so no reap can happen between the check and the kill. True is returned
    // even when the child outlives both waits.
    if (!child.ended.wait_for(lock, kTerminateGrace, [&] { return child.exited; })) {
        signalChild(child, SIGKILL);
        child.ended.wait_for(lock, kKillWait, [&] { return child.exited; });
    }
    return true;
}

QByteArray readProcessOutput(ProcessHandle handle, qsizetype maxBytes, bool* atEnd)
{
    if (atEnd) {
        *atEnd = false;
    }
    const std::shared_ptr<HandleEntry> entry = findEntry(handle);
    if (!entry) {
        if (atEnd) {
            *atEnd = true;
        }
        return {};
    }
    // Serializes use of entry->pipe with waitForProcessOutput and other reads, since this loop may
    // close it.
    std::lock_guard lock(table().mutex);
    QByteArray data;
    while (entry->pipe >= 0 && data.size() < maxBytes) {
        char buffer[8192];
        // Each read asks for the smaller of the buffer and the remaining budget. A maxBytes of 0
        // or less reads nothing.
        const size_t want = static_cast<size_t>(std::min<qsizetype>(sizeof buffer, maxBytes - data.size()));
        const ssize_t n = ::read(entry->pipe, buffer, want);
        if (n > 0) {
            data.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // n == 0 is end of file, and any error other than would-block is treated as the end too.
        // EAGAIN only means nothing is waiting, and the pipe stays open.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            ::close(entry->pipe);
            entry->pipe = -1;
            entry->pipeEnded = true;
        }
        break;
    }
    if (atEnd) {
        *atEnd = entry->pipe < 0;
    }
    return data;
}

bool waitForProcessOutput(ProcessHandle handle, int timeoutMs)
{
    const std::shared_ptr<HandleEntry> entry = findEntry(handle);
    if (!entry) {
        return false;
    }
    int fd;
    {
        std::lock_guard lock(table().mutex);
        if (entry->pipe < 0) {
            // Without an open pipe this answers at once: true after the pipe ended, false when
            // output was never captured.
            return entry->pipeEnded;
        }
        fd = entry->pipe;
    }
    pollfd p{fd, POLLIN, 0};
    int rc;
    do {
        // poll reports POLLHUP as an event, so the writer closing the pipe also counts as
        // something to read.
        rc = ::poll(&p, 1, timeoutMs < 0 ? -1 : timeoutMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

void closeProcessHandle(ProcessHandle handle)
{
    Table& t = table();
    std::shared_ptr<HandleEntry> entry;
    {
        std::lock_guard lock(t.mutex);
        const auto it = t.entries.find(handle);
        if (it == t.entries.end()) {
            return;
        }
        // Moved out under the lock. The entry and its pipe go when this local does, after the lock
        // is released, unless another call still holds it.
        entry = std::move(it->second);
        t.entries.erase(it);
    }
    // The pipe closes with the entry; a running child goes on and its
    // reaper thread collects it when it ends.
}

} // namespace platform

namespace platform {

QString hostProgramName(const QString& program)
{
    // Only the first word as written in the entry, not resolved through PATH.
    if (const std::optional<QString> mapped = mappedProgram(program)) {
        const QStringList words = splitCommandLine(*mapped);
        if (!words.isEmpty()) {
            return words.first();
        }
    }
    return program;
}

} // namespace platform
