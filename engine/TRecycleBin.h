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

    // Fills ItemCount and Size; a failed query leaves both 0.
    void Query();
    // Empties every bin, without confirmation; reports nothing.
    void Empty();
};
