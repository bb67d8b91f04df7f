#pragma once

// The version check against the maker's web server.
//
// The server is host.ini [Host] UpdateServer ("http://host:port", no trailing
// "/"), by default kDefaultMakerServer, a reserved example name that never
// resolves to a real machine.

#include <QString>

inline constexpr char kDefaultMakerServer[] = "http://www.quorvelle.example";
// The program's own version as the check compares it.
inline constexpr char kOwnVersion[] = QUORVELLE_VERSION;

QString MakerServer();
// The version file and the product page on the maker's server.
QString VersionFileUrl();
QString ProductPageUrl();
// The program's licence on the maker's server.
QString LicencePageUrl();
// The maker's home page and mail address, shown by the about box.
QString MakerHomePageUrl();
QString MakerMailAddress();

// Reads the version file (at most 32 bytes, blanks and line ends around them
// trimmed) on a thread of its own, within one deadline (host.ini [Host]
// InternetTimeout) for the whole read, while the window thread goes on with
// every event, input included. True, with the text after its leading "v" in
// Version, when the text starts with "v"; False, with an empty or unusable
// Version, when the server cannot be reached, the read fails or reads
// nothing, the text has no "v" first, or cancel was set meanwhile (the read
// then ends at once).
#include <atomic>

bool CheckNewVersion(QString& Version, const std::atomic<bool>* cancel = nullptr);
