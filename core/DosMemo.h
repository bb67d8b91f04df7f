#pragma once

// The console runner: runs one console command line with no window of its own,
// collects what it writes through a pipe, and turns it into lines. A carriage
// return rewrites the last line (as progress counters do); a line feed starts a
// new one. The lines go to a TDosMemoLines, the console window's output list.
//
// One command at a time: SetCommandLine, Execute, ReadOutput (repeatedly, for
// example from a timer), then Finish. The line state (LineCount, AfterCR) and the
// list persist across commands, so several commands can share one list.

#include "platform/Process.h"

#include <QByteArray>
#include <QString>

// Where the runner's lines go. Not owned by the runner.
class TDosMemoLines
{
public:
    virtual ~TDosMemoLines() = default;
    virtual int lineCount() const = 0;
    // Adds a new last line, brought into view at the next flush.
    virtual void addLine(const QString& line) = 0;
    // Replaces the last line (adds it when the list is empty).
    virtual void replaceLastLine(const QString& line) = 0;
    // Shows what was added since the last flush; the runner calls it at the
    // end of each of its calls.
    virtual void flush() {}
};

class TDosMemo
{
public:
    // Bytes taken from the pipe per read.
    static constexpr qsizetype ReadBlockSize = 8191;

    TDosMemo();
    ~TDosMemo();
    TDosMemo(const TDosMemo&) = delete;
    TDosMemo& operator=(const TDosMemo&) = delete;

    void SetCommandLine(const QString& commandLine) { m_commandLine = commandLine; }
    void SetListBox(TDosMemoLines* listBox) { m_listBox = listBox; }

    // Starts the command line with its output through a pipe. The process
    // handle, or 0 when it could not be started.
    platform::ProcessHandle Execute();
    // Adds everything the command has written so far; returns as soon as
    // nothing more is waiting (it never waits for the command).
    void ReadOutput();
    // The command's exit code (0 when it cannot be read); releases the process.
    // Call it after the process has ended or has been terminated.
    quint32 Finish();

    // Adds the text, trimmed, as a new last line. Also used for the caller's
    // own log lines.
    void AddLine(const QString& text);

    // The line splitter: bytes of output (in the ANSI code page) in any split.
    void ParseOutput(const char* bytes, qsizetype count);
    void FlushLine();

    int LineCount() const { return m_lineCount; }
    bool AfterCR() const { return m_afterCR; }
    platform::ProcessHandle ProcessHandle() const { return m_process; }
    const QString& CommandLine() const { return m_commandLine; }

private:
    void parse(const char* bytes, qsizetype count);
    void appendLine(const QString& text);
    void flushList();

    platform::ProcessHandle m_process = 0;
    // -1 until the first line is added.
    int m_lineCount = -1;
    bool m_afterCR = false;
    // Bytes since the last line end. Kept as bytes, and decoded only when the
    // line is complete, so a character split across two reads stays whole.
    QByteArray m_currentLine;
    TDosMemoLines* m_listBox = nullptr;
    QString m_commandLine;
};

// The class library's Trim: drops leading and trailing blanks and control characters.
QString DosTrim(const QString& text);
