#pragma once

// The application-data folders of a new prefix.
//
// Programs keep their data under the roaming and the local application-data
// folders ("AppData" and "LocalAppData" of host.ini) in a folder of their
// maker and product, as "Mozilla\Firefox\" under both. Firefox on this host
// keeps profiles.ini and the profiles in ~/.mozilla/firefox where that folder
// exists, and otherwise (a user who never had ~/.mozilla) in
// $XDG_CONFIG_HOME/mozilla/firefox (~/.config/mozilla/firefox); the profiles'
// caches are in $XDG_CACHE_HOME/mozilla/firefox (~/.cache/mozilla/firefox).
// A new prefix therefore gets two folders of its own, <prefix>/appdata and
// <prefix>/localappdata, each with a link "Mozilla/Firefox" to the host's
// folder; the path mapping stays exact, and the links are only a path to
// the host's folders (walks never enter a link).

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

class OpenFolder;

QString defaultAppDataFolder(const QString& prefix);
QString defaultLocalAppDataFolder(const QString& prefix);

// Creates both folders and their links (also when Firefox is not installed
// yet: a link to a missing folder is no folder until Firefox creates it).
void createDefaultAppDataFolders(const QString& prefix);

// The host folder that holds this user's profiles.ini: the XDG folder when
// it holds one and ~/.mozilla/firefox does not, else ~/.mozilla/firefox.
QString hostFirefoxFolder();

// Points the prefix's own link <prefix>/appdata/Mozilla/Firefox at the other
// host folder of Firefox when the one it leads to holds no profiles.ini and
// the other one does (Firefox was first started after the prefix was made,
// or the prefix is older than the XDG folder). Only a link that leads to one
// of the two is the program's own: a folder, or a link the user set
// elsewhere, stays as it is. The link is replaced in one rename.
void updateFirefoxLink(const QString& prefix);

// Firefox of the Snap and Flatpak packages keeps its profiles in folders of
// the package: ~/snap/firefox/common/.mozilla/firefox with the caches in
// ~/snap/firefox/common/.cache/mozilla/firefox, and
// ~/.var/app/org.mozilla.firefox/.mozilla/firefox with the caches in
// ~/.var/app/org.mozilla.firefox/cache/mozilla/firefox. Their Windows paths
// ("\"-ended) through the drive map, whether they exist or not; a folder no
// drive holds is left out (a cache folder no drive holds is empty).
struct FirefoxFolders
{
    QString roaming;
    QString local;
};
QList<FirefoxFolders> packagedFirefoxFolders();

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
