#pragma once

// Lists of folders (search paths, extra and ignored folders): each item
// shows its folder as the host has it (platform::displayName) and keeps the
// Windows path it stands for, which is what the window reads back.

#include <QString>

class QListWidget;
class QListWidgetItem;

// Appends an item for the path and returns it.
QListWidgetItem* AddPathItem(QListWidget* List, const QString& Path);
// The Windows path of an item; an item made without one stands for its text.
QString PathOfItem(const QListWidgetItem* Item);
