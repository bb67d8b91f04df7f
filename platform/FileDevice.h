#pragma once

// The host device a file or folder lives on, so that a walk can stay on the
// device it started on (compare with FindData::device of its entries).

#include <QString>
#include <QtGlobal>

#include <optional>

namespace platform {

// The device of the entry a Windows path names, following a symbolic link at
// the path itself (a walk started through a link walks the folder it names).
// Nothing when the path is not mapped or does not exist.
std::optional<quint64> fileDevice(const QString& windowsPath);

} // namespace platform
