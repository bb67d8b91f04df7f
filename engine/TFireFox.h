#pragma once

// Firefox profile data of the current user: the profiles of the browser's
// "profiles.ini", each profile's cache folders, cookies, history and form
// history, measured and deleted on request.
//
// The profiles are read from every Firefox of the user: the one under the
// application-data folders ("Mozilla\Firefox\" under the roaming and the
// local one) and those of the Snap and Flatpak packages
// (platform::packagedFirefoxFolders), each folder once.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

class TIniFile;
namespace platform {
class OpenFolder;
}

struct TFireFoxProfile
{
    QString Name;
    QString Path; // relative to the Firefox folders, "\" separators and a trailing "\"
    bool IsRelative = false;
    qint64 CacheSize = 0;
    qint64 HistorySize = 0;
    qint64 CookiesSize = 0;
    qint64 FormHistorySize = 0;
    // Which of TFireFoxInfo::Installs the profile was read from.
    qint32 Install = 0;
    // "Path" as profiles.ini has it, for a profile with "IsRelative=0": the
    // profile's own folder on the host, which holds its cache as well.
    QString HostPath;
};

// The roaming and the local Firefox folder of one Firefox ("\"-ended
// Windows paths; the local one may be empty).
struct TFireFoxFolders
{
    QString Roaming;
    QString Local;
};

struct TFireFoxInfo
{
    static constexpr int MaxProfiles = 256;

    QString RoamingFolder;   // roaming application data + "Mozilla\Firefox\" (else the first Firefox found)
    QString LocalFolder;     // local application data + "Mozilla\Firefox\"
    qint32 ProfileCount = 0; // -1 when no Firefox folder exists
    std::array<TFireFoxProfile, MaxProfiles> Profiles;
    // The Firefox folders whose profiles were read, in reading order.
    QList<TFireFoxFolders> Installs;
};

class TFireFox
{
public:
    TFireFoxInfo Info;

    // Reads the profiles, from "Profile0" up to the first missing index, at most 256.
    void LoadProfiles(TFireFoxInfo& info);
    // Reads section "Profile<index>" of folder + "profiles.ini"; False when it is missing.
    bool ReadProfile(const QString& folder, qint32 index, TFireFoxProfile& profile);
    void ReadProfileSizes(qint32 index, TFireFoxProfile& profile);
    void Refresh() { LoadProfiles(Info); }
    void GetSizes(qint64& cache, qint64& cookies, qint64& history, qint64& formHistory);
    qint64 GetTotalSize();
    // Deletes the chosen data of every profile; failures are ignored. A
    // profile that a running Firefox holds is left as it is: the names of
    // those profiles are returned.
    QStringList Clean(bool cache, bool cookies, bool history, bool formHistory);

    // What a profile's data is, relative to the profile folders: the cache
    // folders (under the roaming and the local profile folder, "\"-ended),
    // and the files of the roaming one. A database ("*.sqlite") stands for
    // its "-wal" and "-shm" files too.
    static const QStringList CacheFolders;
    static const QStringList CookieFiles;
    static const QStringList HistoryFiles;
    static const QStringList FormHistoryFiles;

    // The profile's folder under base, or empty when its path leads outside
    // base (a ".." part, a drive). A profile with "IsRelative=0" and a host
    // path ("/home/me/work") is that folder wherever it is, by its Windows
    // spelling through the drive map (empty when no drive holds it, for a
    // ".." part, or for the root of the host).
    static QString ProfileFolder(const QString& base, const TFireFoxProfile& profile);

private:
    // Where a profile's data is: its roaming and local folder, each with the
    // folder it is reached from without links (a Firefox folder, or the
    // folder above a profile of its own). Empty folders for a profile that
    // leads nowhere; an absolute profile has no local folder.
    struct Location
    {
        QString roaming;
        QString roamingBase;
        QString local;
        QString localBase;
    };
    Location locate(const TFireFoxProfile& profile) const;
    bool readProfile(const TIniFile& ini, qint32 index, TFireFoxProfile& profile);
    static void deleteFiles(const platform::OpenFolder& folder, const QStringList& names);
};
