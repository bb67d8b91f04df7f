#pragma once

// The recycle bins of all drives: their item count and size, and emptying them.

#include <QString>
#include <QtGlobal>

class TRecycleBin
{
public:
    qint64 ItemCount = 0;
    qint64 Size = 0;
    QString RootPath; // empty: the query covers all drives

    // Fills ItemCount and Size; a failed query leaves both 0. The bins of a
    // drive that stops answering are left out after the drive time-out; the
    // window keeps its events meanwhile.
    void Query();
    // Empties every bin, without confirmation; reports nothing. A drive that
    // stops answering is given up after the drive time-out.
    void Empty();
};
