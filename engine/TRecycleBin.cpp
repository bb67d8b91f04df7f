#include "engine/TRecycleBin.h"

#include "platform/Trash.h"

void TRecycleBin::Query()
{
    ItemCount = 0;
    Size = 0;
    platform::TrashInfo info;
    if (platform::queryTrash(info)) {
        ItemCount = info.count;
        Size = info.size;
    }
}

void TRecycleBin::Empty()
{
    platform::emptyTrash();
}
