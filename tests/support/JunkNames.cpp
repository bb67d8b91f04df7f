/*
 * Creates files whose names hold characters and bytes that other naming schemes cannot carry as
 * they are, and counts a folder with find(1) as a check that does not depend on the code under
 * test. runFind forks and runs find with raw byte arguments, then collects its standard output
 * through a pipe. Each failure is reported through gtest's ADD_FAILURE, so the test goes on but is
 * marked failed.
 */
#include "tests/support/JunkNames.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace testsupport {

namespace {

void makeFolder(const QByteArray& hostPath)
{
    if (::mkdir(hostPath.constData(), 0777) != 0) {
        // The path is printed in hex because it may hold bytes that are not printable.
        ADD_FAILURE() << "cannot create the folder " << hostPath.toHex().toStdString();
    }
}

void writeBytes(const QByteArray& hostPath, qint64 size)
{
    const int fd = ::open(hostPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const QByteArray bytes(size, 'j');
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(size)) != size) {
        ADD_FAILURE() << "cannot write " << hostPath.toHex().toStdString();
    }
    if (fd >= 0) {
        ::close(fd);
    }
}

// find(1) run with its arguments as bytes (a path need not be UTF-8); its output.
QByteArray runFind(std::vector<QByteArray> arguments)
{
    // Prepending "find" makes it argv[0], so arguments[1] is the folder named in the failure
    // message.
    arguments.insert(arguments.begin(), "find");
    std::vector<char*> argv;
    // The data() pointers stay valid because arguments is not changed after this loop; execvp
    // needs the null entry at the end.
    for (QByteArray& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    int pipeFds[2];
    // Both ends close on exec. dup2 gives the child's stdout a copy without that flag, so find
    // keeps only stdout, and the parent's read sees end of file once find exits.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe for find";
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::execvp("find", argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent has closed its write end, so this loop ends only when find closes stdout.
    QByteArray output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, n);
    }
    ::close(pipeFds[0]);
    int status = 0;
    // A failed fork, a killed child or a non-zero exit all count as failures, and so does exit
    // code 127 from a failed exec.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "find failed on " << arguments[1].toHex().toStdString();
    }
    return output;
}

} // namespace

std::vector<JunkFile> makeJunkNames(const QByteArray& hostFolder)
{
    // Folders with such names, so that walks have to enter them.
    const QByteArray oddFolder = hostFolder + "/dir\xff:*";
    const QByteArray deeper = oddFolder + "/deeper\\";
    makeFolder(oddFolder);
    makeFolder(deeper);
    const QByteArray names[][2] = {
        {hostFolder, "plain.tmp"},        {hostFolder, "x:victim.dat"},
        {hostFolder, "a*.dat"},           {hostFolder, "a-big.dat"},
        {hostFolder, "q?.tmp"},           {hostFolder, "back\\slash.tmp"},
        {hostFolder, "new\nline.tmp"},    {hostFolder, "quote\"<>|.tmp"},
        {hostFolder, "bad\xff\xfe.tmp"},  {hostFolder, ":.tmp"},
        {hostFolder, "\xef\x80\xba.tmp"}, // U+F03A, the spelling of ":"
        {hostFolder, "\xef\x83\xbf.tmp"}, // U+F0FF, the spelling of the byte FF
        {hostFolder, "\xff.tmp"},         {oddFolder, "inner\n.tmp"},
        {deeper, "deepest\xc0\x80.dat"},
    };
    std::vector<JunkFile> files;
    // Sizes go 3, 10, 17 and on by 7 per entry, so plain.tmp has 3 bytes and x:victim.dat has 10.
    // a-big.dat takes 100000 but still moves the count on.
    qint64 size = 3;
    for (const auto& [folder, name] : names) {
        // "a*.dat" keeps 3 bytes beside "a-big.dat", which a wildcard would read instead.
        const qint64 fileSize = name == "a-big.dat" ? 100000 : size;
        files.push_back({folder + '/' + name, fileSize});
        writeBytes(files.back().hostPath, fileSize);
        size += 7;
    }
    return files;
}

FindTotals findTotals(const QByteArray& hostFolder)
{
    FindTotals totals;
    // mindepth 1 leaves the folder itself out; every entry that is not a folder prints its size on
    // one line, and the lines are summed and counted.
    for (const QByteArray& line :
         runFind({hostFolder, "-mindepth", "1", "!", "-type", "d", "-printf", "%s\\n"}).split('\n')) {
        if (!line.isEmpty()) {
            totals.size += line.toLongLong();
            ++totals.files;
        }
    }
    // One "d" line is printed for each folder below, so the number of newlines is the folder
    // count.
    totals.folders = qint32(runFind({hostFolder, "-mindepth", "1", "-type", "d", "-printf", "d\\n"}).count('\n'));
    return totals;
}

bool hostEntryExists(const QByteArray& hostPath)
{
    struct stat st
    {};
    // lstat counts a dangling link as present.
    return ::lstat(hostPath.constData(), &st) == 0;
}

} // namespace testsupport
