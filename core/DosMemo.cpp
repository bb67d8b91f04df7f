/*
 * Runs one console command hidden, with its output piped, and reads that output in bounded
 * batches. Each batch has its NUL bytes stripped, is converted from the OEM to the ANSI code page
 * and is split into lines for a TDosMemoLines. A partial line waits in m_currentLine between
 * reads. A carriage return makes the next completed line overwrite the last one, and each public
 * call ends by flushing the list.
 */
#include "core/DosMemo.h"

#include "platform/TextCodec.h"

namespace {

// Output that arrives faster than it is read must not keep one ReadOutput call
// (and so the user interface) busy for ever: the rest waits for the next call.
constexpr int MaxBlocksPerRead = 64;

} // namespace

QString DosTrim(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size() - 1;
    // Every character at or below the space is dropped from both ends; an all-blank or empty text
    // gives an empty string, since mid then takes zero characters.
    while (first <= last && text.at(first).unicode() <= ' ') {
        ++first;
    }
    while (last >= first && text.at(last).unicode() <= ' ') {
        --last;
    }
    return text.mid(first, last - first + 1);
}

TDosMemo::TDosMemo() = default;

TDosMemo::~TDosMemo()
{
    if (m_process > 0) {
        platform::closeProcessHandle(m_process);
    }
}

platform::ProcessHandle TDosMemo::Execute()
{
    m_currentLine.clear();
    // A handle left from an earlier command is released before the new start.
    if (m_process > 0) {
        platform::closeProcessHandle(m_process);
    }
    platform::StartOptions options;
    options.hidden = true;
    options.captureOutput = true;
    const platform::ProcessHandle handle = platform::startProcess(m_commandLine, options);
    m_process = handle > 0 ? handle : 0;
    return m_process;
}

void TDosMemo::ReadOutput()
{
    if (m_process <= 0) {
        return;
    }
    for (int block = 0; block < MaxBlocksPerRead; ++block) {
        QByteArray chunk = platform::readProcessOutput(m_process, ReadBlockSize);
        if (chunk.isEmpty()) {
            break;
        }
        chunk.removeIf([](char c) { return c == '\0'; });
        chunk = platform::oemToAnsi(chunk);
        parse(chunk.constData(), chunk.size());
    }
    flushList();
}

void TDosMemo::flushList()
{
    if (m_listBox) {
        m_listBox->flush();
    }
}

quint32 TDosMemo::Finish()
{
    // A last line that the command did not end would otherwise never be shown.
    if (!m_currentLine.isEmpty()) {
        FlushLine();
        // The reset makes the first line of the next command append a new line rather than
        // overwrite this one.
        m_afterCR = false;
    }
    flushList();
    quint32 code = 0;
    if (m_process > 0) {
        if (!platform::processExitCode(m_process, code)) {
            code = 0;
        }
        platform::closeProcessHandle(m_process);
        m_process = 0;
    }
    return code;
}

void TDosMemo::AddLine(const QString& text)
{
    appendLine(text);
    flushList();
}

void TDosMemo::appendLine(const QString& text)
{
    if (m_listBox) {
        m_listBox->addLine(DosTrim(text));
    }
    ++m_lineCount;
}

void TDosMemo::ParseOutput(const char* bytes, qsizetype count)
{
    parse(bytes, count);
    flushList();
}

void TDosMemo::parse(const char* bytes, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        const char c = bytes[i];
        if (c == '\n') {
            FlushLine();
            m_afterCR = false;
        } else if (c == '\r') {
            FlushLine();
            m_afterCR = true;
        } else {
            m_currentLine.append(c);
        }
    }
}

void TDosMemo::FlushLine()
{
    const QString line = platform::fromAnsi(m_currentLine);
    m_currentLine.clear();
    // An empty rewrite is skipped, which keeps the LF of a CR LF pair from blanking the line just
    // written.
    if (m_afterCR && m_lineCount >= 0) {
        const QString trimmed = DosTrim(line);
        if (!trimmed.isEmpty() && m_listBox) {
            m_listBox->replaceLastLine(trimmed);
        }
        return;
    }
    appendLine(line);
}
