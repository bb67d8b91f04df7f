#pragma once

// The application-data folders of a new prefix.
//
// Programs keep their data under the roaming and the local application-data
// folders ("AppData" and "LocalAppData" of host.ini) in a folder of their
// maker and product, as "Mozilla\Firefox\" under both. Firefox on this host
// keeps its profiles in ~/.mozilla/firefox and their caches in
// $XDG_CACHE_HOME/mozilla/firefox (~/.cache/mozilla/firefox). A new prefix
// therefore gets two folders of its own, <prefix>/appdata and
// <prefix>/localappdata, each with a link "Mozilla/Firefox" to the host's
// folder; the path mapping stays exact, and the links are only a path to
// the host's folders (walks never enter a link).

#include <QString>

namespace platform {

QString defaultAppDataFolder(const QString& prefix);
QString defaultLocalAppDataFolder(const QString& prefix);

// Creates both folders and their links (also when Firefox is not installed
// yet: a link to a missing folder is no folder until Firefox creates it).
void createDefaultAppDataFolders(const QString& prefix);

} // namespace platform
