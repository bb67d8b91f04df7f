#pragma once

// The cleaning engine in one include: result lists, mask groups, the file
// searcher, the junk cleaner and the browser and recycle-bin cleaners.

#include "engine/CleanTypes.h"
#include "engine/FileMask.h"
#include "engine/TDiskCleaner.h"
#include "engine/TFileInfo.h"
#include "engine/TFileSearcher.h"
#include "engine/TFireFox.h"
#include "engine/TInternetExplorer.h"
#include "engine/TMasks.h"
#include "engine/TRecycleBin.h"
#include "engine/TSearchResult.h"
