#pragma once

// The three junk groups a cleaner starts with when the settings hold none:
// "Odpadky" (enabled, quick search), `Soubory "čti mě"` and "Logy".

class TFileSearcher;

// Replaces the searcher's groups by the three default groups.
void InstallDefaultTrashGroups(TFileSearcher& cleaner);
