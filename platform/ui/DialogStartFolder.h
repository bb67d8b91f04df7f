#pragma once

// Where the file dialogs start: the host folder of the file name they were
// given when that folder exists, else the Personal folder of host.ini
// [Folders] when a drive holds it, else the root of the first mapped drive
// (empty when no drive is mapped).

#include <QString>

namespace platform {

QString dialogStartFolder(const QString& windowsFileName);

} // namespace platform
