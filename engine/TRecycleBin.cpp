#include "engine/TRecycleBin.h"

#include "platform/Trash.h"

void TRecycleBin::Query()
{
    // A trash folder that cannot be read does not hide what the others hold:
    // the query counts every folder it could read.
    platform::TrashInfo info;
    platform::queryTrash(info);
    ItemCount = info.count;
    Size = info.size;
}

void TRecycleBin::Empty()
{
    platform::emptyTrash();
}
