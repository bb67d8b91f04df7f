#include "engine/TRecycleBin.h"

#include "platform/Events.h"
#include "platform/Trash.h"

void TRecycleBin::Query()
{
    // A trash folder that cannot be read does not hide what the others hold:
    // the query counts every folder it could read.
    // Read on a thread of each drive's own, under the drive time-out, while
    // the window keeps its events: a drive that stops answering is left out.
    platform::TrashInfo info;
    platform::queryTrash(info, platform::pumpingWait());
    ItemCount = info.count;
    Size = info.size;
}

void TRecycleBin::Empty()
{
    platform::emptyTrash(platform::pumpingWait());
}
