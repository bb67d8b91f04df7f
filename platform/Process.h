#pragma once

// Processes of the Windows view, as handles.
//
// A command line is split with the Windows rules into an argument vector;
// nothing is ever passed to a shell. Its first word names the program:
//   - host.ini [Programs] maps a Windows program name (matched without regard
//     to case, with or without ".exe") to a host command line, whose words
//     come before the remaining arguments ("chkdsk.exe=/opt/tools/check -v");
//   - otherwise a Windows path ("C:\tools\x") is mapped to its host path;
//   - otherwise the name is looked up in the host's PATH.
// A name that resolves to nothing fails the start (ErrorFileNotFound).
//
// A handle stays valid, and keeps the exit code, until closeProcessHandle;
// it never refers to another process, even after the first has ended. Every
// child is reaped as soon as it ends, whether or not anybody waits for it.
// A process killed by a signal ends with exit code 128 + the signal number.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace platform {

using ProcessHandle = qint64; // > 0 when valid

struct StartOptions
{
    // No window of its own: standard output and error to /dev/null unless
    // captured, and a process group of its own (terminating it ends what it
    // started too). Every program's standard input is /dev/null.
    bool hidden = true;
    bool captureOutput = false; // stdout and stderr through one pipe (readProcessOutput)
    QString workingDirectory;   // Windows path; empty: the program's current folder
};

// The program name (first word) ends at a blank outside quotes; quotes group
// and are dropped, a backslash is a plain character. In the arguments, 2n
// backslashes before a quote give n backslashes and the quote groups; 2n+1
// give n backslashes and a literal quote; other backslashes are literal;
// inside quotes "" is a literal quote. Blanks are spaces and tabs.
QStringList splitCommandLine(const QString& commandLine);
// The host argument vector a command line runs as; empty when it resolves to nothing.
QStringList resolveCommandLine(const QString& commandLine);

// -1 when the start failed (lastError() ErrorFileNotFound for an unknown
// program, ErrorDirectory for a working folder that does not exist).
ProcessHandle startProcess(const QString& commandLine, const StartOptions& options = {});

enum class WaitResult { Finished, Timeout, Failed };
// A negative timeoutMs waits without limit. Failed for an invalid handle.
WaitResult waitForProcess(ProcessHandle handle, int timeoutMs);
bool isProcessRunning(ProcessHandle handle);
// False while the process runs or when the handle is invalid.
bool processExitCode(ProcessHandle handle, quint32& exitCode);
// SIGTERM, and SIGKILL when the process has not ended after a second; the
// exit code is then exitCode. False when the process had ended already.
bool terminateProcess(ProcessHandle handle, quint32 exitCode);
// Reads what the process has written so far without blocking (at most
// maxBytes). Empty when nothing is waiting; atEnd is set once the pipe is
// closed and drained.
QByteArray readProcessOutput(ProcessHandle handle, qsizetype maxBytes, bool* atEnd = nullptr);
// Waits up to timeoutMs for output or the end of the pipe.
bool waitForProcessOutput(ProcessHandle handle, int timeoutMs);
// Forgets the handle and closes its pipe; a running process goes on.
void closeProcessHandle(ProcessHandle handle);

} // namespace platform

namespace platform {

// The host program that a Windows program name stands for, for messages:
// the first word of its host.ini [Programs] entry, else the name itself;
// given also when that program cannot be found.
QString hostProgramName(const QString& program);

} // namespace platform
