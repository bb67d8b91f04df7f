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

#include <QByteArray>
#include <QString>

namespace platform {

class OpenFolder;

QString defaultAppDataFolder(const QString& prefix);
QString defaultLocalAppDataFolder(const QString& prefix);

// Creates both folders and their links (also when Firefox is not installed
// yet: a link to a missing folder is no folder until Firefox creates it).
void createDefaultAppDataFolders(const QString& prefix);

// True when a running Firefox holds the profile in that folder. Firefox on
// this host holds a record lock (fcntl) on the profile's ".parentlock" while
// it runs, and keeps a link "lock" whose target names its host and process
// ("127.0.1.1:+4242"; the "+" says the record lock is held too). The profile
// is in use when ".parentlock" is locked, or when "lock" names a process of
// this host that is alive, or, without "+", any process of another host
// (which this host cannot ask; its Firefox may work on a shared home).
bool firefoxProfileInUse(const OpenFolder& profile);

// The test of the "lock" link alone, on its target.
bool firefoxLockLinkHeld(const QByteArray& target);

} // namespace platform
