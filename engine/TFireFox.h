#pragma once

// Firefox profile data of the current user: the profiles of the browser's
// "profiles.ini", each profile's cache folders, cookies, history and form
// history, measured and deleted on request.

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
};

struct TFireFoxInfo
{
    static constexpr int MaxProfiles = 256;

    QString RoamingFolder;   // roaming application data + "Mozilla\Firefox\"
    QString LocalFolder;     // local application data + "Mozilla\Firefox\"
    qint32 ProfileCount = 0; // -1 when the roaming Firefox folder does not exist
    std::array<TFireFoxProfile, MaxProfiles> Profiles;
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
    // base (a ".." part, an absolute path).
    static QString ProfileFolder(const QString& base, const TFireFoxProfile& profile);

private:
    bool readProfile(const TIniFile& ini, qint32 index, TFireFoxProfile& profile);
    static void deleteFiles(const platform::OpenFolder& folder, const QStringList& names);
};
