#include "ui/cleaner/DiskCleanerIni.h"

#include "core/IniFiles.h"
#include "engine/TFileSearcher.h"

#include <array>

namespace {

const QString kEmpty = QStringLiteral("{---empty---}");
const QString kMain = QStringLiteral("DiskCleaner");
const QString kPaths = QStringLiteral("DiskCleaner Paths");
const QString kBigFiles = QStringLiteral("DiskCleaner (BigFiles)");
const QString kTwins = QStringLiteral("DiskCleaner (Twins)");
const QString kInternet = QStringLiteral("DiskCleaner (Internet)");
const QString kFireFox = QStringLiteral("DiskCleaner (FireFox)");
const QString kTrashGroups = QStringLiteral("DiskCleanerTrashGroups");
const QString kTwinsGroups = QStringLiteral("DiskCleanerTwinsGroups");

struct CategoryKey
{
    const char* key;
    TCleanInclude bit;
};

// In the order the file holds them.
constexpr std::array<CategoryKey, 6> kCategoryKeys = {{
    {"Include Temp", ciTemp},
    {"Include TrashBins", ciTrashBins},
    {"Include CustomDirs", ciCustomDirs},
    {"Include MRUs", ciMRUs},
    {"Include IE", ciIE},
    {"Include FF", ciFF},
}};

QString key(const char* prefix, int index, const char* suffix = "")
{
    return QLatin1String(prefix) + QString::number(index) + QLatin1String(suffix);
}

// A numbered list: prefix + n from 0 up to the first missing entry.
QStringList readList(const TIniFile& ini, const QString& section, const char* prefix)
{
    QStringList list;
    for (int n = 0;; ++n) {
        const QString value = ini.ReadString(section, key(prefix, n), kEmpty);
        if (value == kEmpty) {
            return list;
        }
        list.append(value);
    }
}

void writeList(TIniFile& ini, const QString& section, const char* prefix, const QStringList& list)
{
    for (int n = 0; n < list.size(); ++n) {
        ini.WriteString(section, key(prefix, n), list[n]);
    }
}

TColor readColor(const TIniFile& ini, const QString& section, const QString& ident, TColor defaultValue)
{
    return static_cast<TColor>(ini.ReadInteger(section, ident, static_cast<int>(defaultValue)));
}

void writeColor(TIniFile& ini, const QString& section, const QString& ident, TColor value)
{
    ini.WriteInteger(section, ident, static_cast<int>(value));
}

} // namespace

DiskCleanerSettings ReadDiskCleanerSettings(const TIniFile& ini)
{
    DiskCleanerSettings s;
    s.FindEmptyFiles = ini.ReadBool(kMain, QStringLiteral("Select zero-length files"), false);
    s.Include = 0;
    for (const CategoryKey& category : kCategoryKeys) {
        if (ini.ReadBool(kMain, QLatin1String(category.key), category.bit == ciTemp)) {
            s.Include |= category.bit;
        }
    }
    s.TempDirColor = readColor(ini, kMain, QStringLiteral("gidTempDir_color"), s.TempDirColor);
    s.CustomDirColor = readColor(ini, kMain, QStringLiteral("gidCustomDir_color"), s.CustomDirColor);

    for (int n = 0;; ++n) {
        const QString path = ini.ReadString(kPaths, key("SearchDir", n), kEmpty);
        if (path == kEmpty) {
            break;
        }
        s.SearchPaths.append({path, ini.ReadBool(kPaths, key("SearchDir", n, "_checked"), false)});
    }
    s.CustomDirs = readList(ini, kPaths, "Inc");
    s.ExcludedFolders = readList(ini, kPaths, "Excl");

    s.MaxFileSize = ini.ReadString(kBigFiles, QStringLiteral("MaxFileSize"), s.MaxFileSize);
    s.MaxFileSizeUnitIndex = ini.ReadInteger(kBigFiles, QStringLiteral("MaxFileSizeUnitIndex"), 2);
    if (s.MaxFileSizeUnitIndex < 0 || s.MaxFileSizeUnitIndex > 3) {
        // No unit would give no factor for the threshold.
        s.MaxFileSizeUnitIndex = 2;
    }
    s.BiggestCount = ini.ReadInteger(kBigFiles, QStringLiteral("Search for X greater files"), s.BiggestCount);
    s.SelectionSelected = ini.ReadInteger(kBigFiles, QStringLiteral("Selection Selected"), 0);

    s.CheckFileName = ini.ReadBool(kTwins, QStringLiteral("Check File Name"), true);
    s.CheckFileLength = ini.ReadBool(kTwins, QStringLiteral("Check File Length"), true);
    s.CheckFileDate = ini.ReadBool(kTwins, QStringLiteral("Check File Date"), true);
    s.DifferentDrives = ini.ReadBool(kTwins, QStringLiteral("Twins also located on different drives"), true);
    s.CaseSensitive = ini.ReadBool(kTwins, QStringLiteral("Case sensitive search"), false);
    s.CheckContent = ini.ReadBool(kTwins, QStringLiteral("Check file content"), false);

    s.IEFiles = ini.ReadBool(kInternet, QStringLiteral("Delete files"), true);
    s.IECookies = ini.ReadBool(kInternet, QStringLiteral("Delete cookies"), true);
    s.IEHistory = ini.ReadBool(kInternet, QStringLiteral("Delete history"), false);

    s.FFCache = ini.ReadBool(kFireFox, QStringLiteral("Delete cache"), true);
    s.FFCookies = ini.ReadBool(kFireFox, QStringLiteral("Delete cookies"), true);
    s.FFHistory = ini.ReadBool(kFireFox, QStringLiteral("Delete history"), false);
    s.FFFormHistory = ini.ReadBool(kFireFox, QStringLiteral("Delete formhistory"), false);
    return s;
}

void WriteDiskCleanerSettings(TIniFile& ini, const DiskCleanerSettings& s)
{
    ini.WriteBool(kMain, QStringLiteral("Select zero-length files"), s.FindEmptyFiles);
    for (const CategoryKey& category : kCategoryKeys) {
        ini.WriteBool(kMain, QLatin1String(category.key), (s.Include & category.bit) != 0);
    }
    writeColor(ini, kMain, QStringLiteral("gidTempDir_color"), s.TempDirColor);
    writeColor(ini, kMain, QStringLiteral("gidCustomDir_color"), s.CustomDirColor);

    ini.EraseSection(kPaths);
    for (int n = 0; n < s.SearchPaths.size(); ++n) {
        ini.WriteString(kPaths, key("SearchDir", n), s.SearchPaths[n].Path);
        ini.WriteBool(kPaths, key("SearchDir", n, "_checked"), s.SearchPaths[n].Checked);
    }
    writeList(ini, kPaths, "Inc", s.CustomDirs);
    writeList(ini, kPaths, "Excl", s.ExcludedFolders);

    ini.WriteString(kBigFiles, QStringLiteral("MaxFileSize"), s.MaxFileSize);
    ini.WriteInteger(kBigFiles, QStringLiteral("MaxFileSizeUnitIndex"), s.MaxFileSizeUnitIndex);
    ini.WriteInteger(kBigFiles, QStringLiteral("Search for X greater files"), s.BiggestCount);
    ini.WriteInteger(kBigFiles, QStringLiteral("Selection Selected"), s.SelectionSelected);

    ini.WriteBool(kTwins, QStringLiteral("Check File Name"), s.CheckFileName);
    ini.WriteBool(kTwins, QStringLiteral("Check File Length"), s.CheckFileLength);
    ini.WriteBool(kTwins, QStringLiteral("Check File Date"), s.CheckFileDate);
    ini.WriteBool(kTwins, QStringLiteral("Twins also located on different drives"), s.DifferentDrives);
    ini.WriteBool(kTwins, QStringLiteral("Case sensitive search"), s.CaseSensitive);
    ini.WriteBool(kTwins, QStringLiteral("Check file content"), s.CheckContent);

    ini.WriteBool(kInternet, QStringLiteral("Delete files"), s.IEFiles);
    ini.WriteBool(kInternet, QStringLiteral("Delete cookies"), s.IECookies);
    ini.WriteBool(kInternet, QStringLiteral("Delete history"), s.IEHistory);

    ini.WriteBool(kFireFox, QStringLiteral("Delete cache"), s.FFCache);
    ini.WriteBool(kFireFox, QStringLiteral("Delete cookies"), s.FFCookies);
    ini.WriteBool(kFireFox, QStringLiteral("Delete history"), s.FFHistory);
    ini.WriteBool(kFireFox, QStringLiteral("Delete formhistory"), s.FFFormHistory);
}

int ReadTrashGroupsSection(const TIniFile& ini, TFileSearcher& cleaner)
{
    cleaner.ClearGroups();
    int count = 0;
    for (;; ++count) {
        const QString title = ini.ReadString(kTrashGroups, key("TrashGroup", count, "_title"), kEmpty);
        if (title == kEmpty) {
            return count;
        }
        cleaner.AddGroup();
        const int group = cleaner.GetGroupCount() - 1;
        TMaskItem* include = cleaner.GetIncludeGroup(group);
        include->SetName(title);
        include->SetColor(readColor(ini, kTrashGroups, key("TrashGroup", count, "_color"), clWindowText));
        include->SetEnabled(ini.ReadBool(kTrashGroups, key("TrashGroup", count, "_selected"), count == 0));
        include->AddMasks(ini.ReadString(kTrashGroups, key("TrashGroup", count, "_include"), QString()));
        cleaner.GetExcludeGroup(group)->AddMasks(
            ini.ReadString(kTrashGroups, key("TrashGroup", count, "_exclude"), QString()));
        include->SetQuickSearch(ini.ReadBool(kTrashGroups, key("TrashGroup", count, "_quicksearch"), false));
    }
}

void WriteTrashGroupsSection(TIniFile& ini, const TFileSearcher& cleaner)
{
    ini.EraseSection(kTrashGroups);
    for (int n = 0; n < cleaner.GetGroupCount(); ++n) {
        const TMaskItem* include = cleaner.GetIncludeGroup(n);
        ini.WriteString(kTrashGroups, key("TrashGroup", n, "_title"), include->Name);
        writeColor(ini, kTrashGroups, key("TrashGroup", n, "_color"), include->Color);
        ini.WriteBool(kTrashGroups, key("TrashGroup", n, "_selected"), include->Enabled);
        ini.WriteString(kTrashGroups, key("TrashGroup", n, "_include"), include->GetMasksText());
        ini.WriteString(kTrashGroups, key("TrashGroup", n, "_exclude"), cleaner.GetExcludeGroup(n)->GetMasksText());
        ini.WriteBool(kTrashGroups, key("TrashGroup", n, "_quicksearch"), include->QuickSearch);
    }
}

int ReadTwinsGroupsSection(const TIniFile& ini, TFileSearcher& searcher)
{
    searcher.ClearGroups();
    int count = 0;
    for (;; ++count) {
        const QString title = ini.ReadString(kTwinsGroups, key("TwinsGroup", count, "_title"), kEmpty);
        if (title == kEmpty) {
            return count;
        }
        searcher.AddGroup();
        const int group = searcher.GetGroupCount() - 1;
        TMaskItem* include = searcher.GetIncludeGroup(group);
        include->SetName(title);
        include->SetEnabled(ini.ReadBool(kTwinsGroups, key("TwinsGroup", count, "_selected"), false));
        include->AddMasks(ini.ReadString(kTwinsGroups, key("TwinsGroup", count, "_include"), QString()));
        searcher.GetExcludeGroup(group)->AddMasks(
            ini.ReadString(kTwinsGroups, key("TwinsGroup", count, "_exclude"), QString()));
    }
}

void WriteTwinsGroupsSection(TIniFile& ini, const TFileSearcher& searcher)
{
    ini.EraseSection(kTwinsGroups);
    for (int n = 0; n < searcher.GetGroupCount(); ++n) {
        const TMaskItem* include = searcher.GetIncludeGroup(n);
        ini.WriteString(kTwinsGroups, key("TwinsGroup", n, "_title"), include->Name);
        ini.WriteBool(kTwinsGroups, key("TwinsGroup", n, "_selected"), include->Enabled);
        ini.WriteString(kTwinsGroups, key("TwinsGroup", n, "_include"), include->GetMasksText());
        ini.WriteString(kTwinsGroups, key("TwinsGroup", n, "_exclude"), searcher.GetExcludeGroup(n)->GetMasksText());
    }
}

void InstallDefaultTwinsGroups(TFileSearcher& searcher)
{
    static const char16_t* const groups[][2] = {
        {u"Audio/Video soubory", u"*.mp?;*.mpeg;*.mov;*.avi;*.wma;*.wmv;*.asf;*.wav;*.mid;*.rm;*.ram"},
        {u"Obrázky", u"*.bmp;*.jpg;*.jp2;*.jpeg;*.png;*.gif;*.tif;*.tiff;*.pcx;*.tga;*.emf;*.wmf;*.psp;*.psd"},
        {u"Dokumenty", u"*.doc;*.txt;*.rtf;*.pdf;*.xls;*.ppt;*.pps;*.mdb"},
        {u"Archivy", u"*.zip;*.rar;*.cab;*.arj;*.lha"},
    };
    searcher.ClearGroups();
    for (const auto& group : groups) {
        searcher.AddGroup();
        TMaskItem* include = searcher.GetIncludeGroup(searcher.GetGroupCount() - 1);
        include->SetName(QString::fromUtf16(group[0]));
        include->SetColor(clWindowText);
        include->AddMasks(QString::fromUtf16(group[1]));
        include->SetEnabled(true);
    }
}
