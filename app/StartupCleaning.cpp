#include "app/StartupCleaning.h"

#include "core/IniFiles.h"

void RunStartupCleaning(const TIniFile& settings)
{
    // The cleaning engine's browser objects do the work; until they are part
    // of the program a start with switch i cleans nothing.
    static_cast<void>(settings);
}
