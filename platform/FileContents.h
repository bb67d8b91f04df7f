#pragma once

// Big files compared and saved a block at a time, so that their bytes are
// never held twice.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform {

class AtomicFile;

// Whether the file at hostPath holds exactly these bytes. A missing or
// unreadable file holds none.
bool fileHolds(const QString& hostPath, const QByteArray& bytes);

// Writes bytes to an AtomicFile in blocks of its buffer's size. False once a
// write failed (commit() then fails too).
bool writeInBlocks(AtomicFile& file, QByteArrayView bytes);

// writeWholeFile, written in blocks.
bool writeWholeFileInBlocks(const QString& hostPath, QByteArrayView bytes);

} // namespace platform
