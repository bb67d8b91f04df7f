#include "platform/WholeFileWriter.h"

#include "platform/Paths.h"

#include <QSaveFile>

namespace platform {

WholeFileWriter::WholeFileWriter() = default;

WholeFileWriter::~WholeFileWriter()
{
    if (m_file && m_file->isOpen()) {
        m_file->cancelWriting();
    }
}

bool WholeFileWriter::open(const QString& windowsPath)
{
    m_file.reset();
    const QString host = toHostPath(windowsPath);
    if (host.isEmpty() || windowsPath.endsWith(QLatin1Char('\\'))) {
        return false;
    }
    m_file = std::make_unique<QSaveFile>(host);
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_file.reset();
        return false;
    }
    return true;
}

QIODevice& WholeFileWriter::device()
{
    return *m_file;
}

bool WholeFileWriter::commit()
{
    if (!m_file) {
        return false;
    }
    // What is still buffered is written here: a failure of that last write
    // would otherwise be lost in commit(), which then puts a cut-off file in
    // place.
    if (!m_file->flush() || m_file->error() != QFileDevice::NoError) {
        m_file.reset();
        return false;
    }
    return m_file->commit();
}

} // namespace platform
