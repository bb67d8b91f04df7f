/*
 * Pairs the host name each list item shows with the Windows path it keeps under a private data
 * role.
 */
#include "ui/shared/PathListItems.h"

#include "platform/NameMapping.h"

#include <QListWidget>
#include <QListWidgetItem>

namespace {

constexpr int PathRole = Qt::UserRole + 1;

} // namespace

QListWidgetItem* AddPathItem(QListWidget* List, const QString& Path)
{
    auto* item = new QListWidgetItem(platform::displayName(Path), List);
    item->setData(PathRole, Path);
    return item;
}

QString PathOfItem(const QListWidgetItem* Item)
{
    if (!Item) {
        return {};
    }
    const QVariant path = Item->data(PathRole);
    // Items added without AddPathItem have no such data and fall back to their text.
    return path.isValid() ? path.toString() : Item->text();
}
