#pragma once

// Processes of the Windows view, as handles.
//
// A command line is split with the Windows rules (quotes group blanks, "\""
// is a quote) into an argument vector; nothing is ever passed to a shell.
// Its first word names the program:
//   - host.ini [Programs] maps a Windows program name (matched without regard
//     to case, with or without ".exe") to a host command line, whose words
//     come before the remaining arguments ("chkdsk.exe=/opt/tools/check -v");
//   - otherwise a Windows path ("C:\tools\x") is mapped to its host path;
//   - otherwise the name is looked up in the host's PATH.
// A name that resolves to nothing fails the start (ErrorFileNotFound).
//
// A handle stays valid, and keeps the exit code, until closeProcessHandle;
// it never refers to another process, even after the first has ended.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace platform {

using ProcessHandle = qint64; // > 0 when valid

struct StartOptions
{
    bool hidden = true;         // no window of its own (console programs: no terminal)
    bool captureOutput = false; // stdout and stderr through one pipe (readProcessOutput)
    QString workingDirectory;   // Windows path; empty: the program's current folder
};

QStringList splitCommandLine(const QString& commandLine);
// The host argument vector a command line runs as; empty when it resolves to nothing.
QStringList resolveCommandLine(const QString& commandLine);

// -1 when the start failed.
ProcessHandle startProcess(const QString& commandLine, const StartOptions& options = {});

enum class WaitResult { Finished, Timeout, Failed };
WaitResult waitForProcess(ProcessHandle handle, int timeoutMs);
bool isProcessRunning(ProcessHandle handle);
// False while the process runs or when the handle is invalid.
bool processExitCode(ProcessHandle handle, quint32& exitCode);
bool terminateProcess(ProcessHandle handle, quint32 exitCode);
// Reads what the process has written so far without blocking (at most
// maxBytes). Empty when nothing is waiting; atEnd is set once the pipe is
// closed and drained.
QByteArray readProcessOutput(ProcessHandle handle, qsizetype maxBytes, bool* atEnd = nullptr);
// Waits up to timeoutMs for output or the end of the pipe.
bool waitForProcessOutput(ProcessHandle handle, int timeoutMs);
void closeProcessHandle(ProcessHandle handle);

} // namespace platform
