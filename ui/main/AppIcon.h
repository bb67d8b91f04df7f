#pragma once

// The program's icon: a drive with its used and free share.

#include <QIcon>

QIcon QuorvelleIcon();
