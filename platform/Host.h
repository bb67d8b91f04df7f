#pragma once

// The prefix: the one host folder that holds the map of the Windows view
// (host.ini), the registry store and the other host-side stores.
//
//   $QUORVELLE_PREFIX, else $XDG_CONFIG_HOME/quorvelle, else ~/.config/quorvelle
//
// The prefix and host.ini are created with defaults on first use. Everything
// here is read lazily and cached; reload() drops the cache so that a test
// that changes the environment or host.ini sees its change.

#include <QString>
#include <QStringList>

namespace platform {

namespace Host {

// The prefix folder (host path, no trailing slash). Created when missing.
QString prefix();

// Host path of host.ini inside the prefix.
QString hostIniPath();

// Reads a value of host.ini (section and key without regard to case).
QString value(const QString& section, const QString& key, const QString& defaultValue = {});
QStringList keys(const QString& section);

// Writes a value of host.ini (atomically), into the file as it is now: lines
// the user added while the program runs stay. False, and nothing changed,
// when it could not be saved.
bool setValue(const QString& section, const QString& key, const QString& value);
bool removeKey(const QString& section, const QString& key);

// What went wrong when host.ini was read (a file that is no map, kept as
// host.ini.bad and replaced by the defaults; a file that could not be
// written), as a sentence for the user; empty when nothing did.
QString readProblem();

// A counter that changes whenever host.ini is written or reloaded, so that
// caches built from it (the drive map) know when to rebuild.
quint64 generation();

// Forgets every cached reading of the environment, host.ini and the drive map.
void reload();

} // namespace Host

} // namespace platform
