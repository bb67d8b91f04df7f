/*
 * Replaces a searcher's junk groups with three fixed groups, each with a name, a text colour and a
 * list of masks, and enables only the first one, with quick search.
 */
#include "engine/DefaultTrashGroups.h"

#include "engine/TFileSearcher.h"

void InstallDefaultTrashGroups(TFileSearcher& cleaner)
{
    struct Group
    {
        const char16_t* name;
        TColor color;
        const char16_t* masks;
    };
    static const Group groups[] = {
        {u"Odpadky", 255,
         u"*.bak;*.bck;*.bks;*.bac;*.bkp;*.bk$;*.bk!;*.b~k;*.tmp;*.temp;*.old;*.{PB;*.$$$;*.$db;*.$ed;*.###;*.&&&;"
         u"*.---;*.~*;*.bud;chklist.ms"},
        {u"Soubory \"čti mě\"", 0xFF0000, u"readme.*;read.me;čti.mě;čtimě.txt;"},
        {u"Logy", 0x008000, u"*.log;*.err"},
    };
    cleaner.ClearGroups();
    for (const Group& group : groups) {
        // AddGroup appends to the cleared list, so the group just added is always the one at
        // GetGroupCount() - 1.
        cleaner.AddGroup();
        TMaskItem* include = cleaner.GetIncludeGroup(cleaner.GetGroupCount() - 1);
        include->SetName(QString::fromUtf16(group.name));
        include->SetColor(group.color);
        include->AddMasks(QString::fromUtf16(group.masks));
    }
    // Index 0 is the first entry of the groups table.
    cleaner.GetIncludeGroup(0)->SetEnabled(true);
    cleaner.GetIncludeGroup(0)->SetQuickSearch(true);
}
