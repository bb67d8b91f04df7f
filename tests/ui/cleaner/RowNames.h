#pragma once

#include "engine/TFileInfo.h"

#include <QStringList>

// The names of a result list's rows, in list order.
inline QStringList RowNames(const TFileInfo& rows)
{
    QStringList result;
    for (int i = 0; i < rows.Count(); ++i) {
        result << rows.Items(i)->FileName;
    }
    return result;
}
