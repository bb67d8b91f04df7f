/*
 * Maps the cleaner's settings to fixed sections and keys of the settings file over TIniFile.
 * Scalar options travel in DiskCleanerSettings. The two group sections fill or dump a
 * TFileSearcher's paired include and exclude groups through numbered lists, and each list's suffix
 * order fixes the column order of its rows. Every list that is read is then passed to
 * RememberList, with rows rebuilt from what was kept, so the ini holds a baseline for a later
 * WriteList. The Remember functions set that baseline from a searcher's current groups.
 */
#include "ui/cleaner/DiskCleanerIni.h"

#include "core/IniFiles.h"
#include "engine/TFileSearcher.h"

#include <array>

namespace {

// The end marker. readEntries drops any entry whose deciding value equals it, so it never reaches
// a group or a path.
const QString kEmpty = QStringLiteral("{---empty---}");
const QString kMain = QStringLiteral("DiskCleaner");
const QString kPaths = QStringLiteral("DiskCleaner Paths");
const QString kBigFiles = QStringLiteral("DiskCleaner (BigFiles)");
const QString kTwins = QStringLiteral("DiskCleaner (Twins)");
const QString kInternet = QStringLiteral("DiskCleaner (Internet)");
const QString kFireFox = QStringLiteral("DiskCleaner (FireFox)");
const QString kTrashGroups = QStringLiteral("DiskCleanerTrashGroups");
const QString kTwinsGroups = QStringLiteral("DiskCleanerTwinsGroups");

// Ties one Include bit to its bool key in the main section. The read and the write loop over the
// same table.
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

// The first suffix is each entry's deciding key, and the second gives column 1. The suffix order
// here must therefore match rowsOf(paths) and the read of values.at(1).
const NumberedList kSearchDirs{QStringLiteral("SearchDir"), {QString(), QStringLiteral("_checked")}};
const NumberedList kCustomDirs{QStringLiteral("Inc"), {QString()}};
const NumberedList kExcludedDirs{QStringLiteral("Excl"), {QString()}};
// Six columns in this order: name, colour, enabled, include masks, exclude masks, quick search.
// ReadTrashGroupsSection reads v.at(0..5) and trashGroupRows builds its rows by the same
// positions.
const NumberedList kTrashGroupKeys{QStringLiteral("TrashGroup"),
                                   {QStringLiteral("_title"), QStringLiteral("_color"), QStringLiteral("_selected"),
                                    QStringLiteral("_include"), QStringLiteral("_exclude"),
                                    QStringLiteral("_quicksearch")}};
// Four columns and no colour: name, enabled, include masks, exclude masks.
const NumberedList kTwinsGroupKeys{
    QStringLiteral("TwinsGroup"),
    {QStringLiteral("_title"), QStringLiteral("_selected"), QStringLiteral("_include"), QStringLiteral("_exclude")}};

// Flags are written as "1" or "0", so number() reads them back as non-zero or zero.
QString flagText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// A value of a list entry as the INI class reads it: a missing key or a
// value that is no number gives the default.
int number(const QString& value, int defaultValue)
{
    // For example, "1" gives 1 and "abc" gives defaultValue.
    return ParseIniInteger(value).value_or(defaultValue);
}

// The entries of a list that hold a value: an entry whose deciding key holds
// the end marker is no entry.
std::vector<TIniFile::ListEntry> readEntries(const TIniFile& ini, const QString& section, const NumberedList& list)
{
    std::vector<TIniFile::ListEntry> entries = ini.ReadList(section, list);
    // Entries are removed rather than the read being stopped at the marker. With indices 0, 1 and
    // 2 and index 1 marked, two entries remain.
    std::erase_if(entries, [](const TIniFile::ListEntry& e) { return e.values.at(0) == kEmpty; });
    return entries;
}

QStringList readList(const TIniFile& ini, const QString& section, const NumberedList& list)
{
    QStringList values;
    // Keeps only the deciding key's value, which suits lists with one suffix.
    for (const TIniFile::ListEntry& entry : readEntries(ini, section, list)) {
        values << entry.values.at(0);
    }
    return values;
}

// One column per row, the shape the one-suffix lists need for RememberList and WriteList.
QList<QStringList> rowsOf(const QStringList& values)
{
    QList<QStringList> rows;
    rows.reserve(values.size());
    for (const QString& value : values) {
        rows.append(QStringList{value});
    }
    return rows;
}

QList<QStringList> rowsOf(const QList<DiskCleanerPath>& paths)
{
    QList<QStringList> rows;
    rows.reserve(paths.size());
    for (const DiskCleanerPath& path : paths) {
        // Path, then tick, matching the "" and "_checked" suffixes of kSearchDirs.
        rows.append({path.Path, flagText(path.Checked)});
    }
    return rows;
}

// Include and exclude groups share index n, so each row pairs group n's include masks with its
// exclude masks.
QList<QStringList> trashGroupRows(const TFileSearcher& cleaner)
{
    QList<QStringList> rows;
    for (int n = 0; n < cleaner.GetGroupCount(); ++n) {
        const TMaskItem* include = cleaner.GetIncludeGroup(n);
        rows.append({include->Name, QString::number(static_cast<int>(include->Color)), flagText(include->Enabled),
                     include->GetMasksText(), cleaner.GetExcludeGroup(n)->GetMasksText(),
                     flagText(include->QuickSearch)});
    }
    return rows;
}

QList<QStringList> twinsGroupRows(const TFileSearcher& searcher)
{
    QList<QStringList> rows;
    for (int n = 0; n < searcher.GetGroupCount(); ++n) {
        const TMaskItem* include = searcher.GetIncludeGroup(n);
        rows.append({include->Name, flagText(include->Enabled), include->GetMasksText(),
                     searcher.GetExcludeGroup(n)->GetMasksText()});
    }
    return rows;
}

// TColor goes through int both ways, so a colour written by writeColor reads back as the same
// value.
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
    // Cleared because the struct starts with ciTemp set. From here each bit comes only from its
    // key, and a missing key gives true only for ciTemp.
    s.Include = 0;
    for (const CategoryKey& category : kCategoryKeys) {
        if (ini.ReadBool(kMain, QLatin1String(category.key), category.bit == ciTemp)) {
            s.Include |= category.bit;
        }
    }
    // Missing keys keep the struct's colours, 128 and 8388736.
    s.TempDirColor = readColor(ini, kMain, QStringLiteral("gidTempDir_color"), s.TempDirColor);
    s.CustomDirColor = readColor(ini, kMain, QStringLiteral("gidCustomDir_color"), s.CustomDirColor);

    for (const TIniFile::ListEntry& entry : readEntries(ini, kPaths, kSearchDirs)) {
        // A missing or non-numeric tick reads as unticked.
        s.SearchPaths.append({entry.values.at(0), number(entry.values.at(1), 0) != 0});
    }
    s.CustomDirs = readList(ini, kPaths, kCustomDirs);
    s.ExcludedFolders = readList(ini, kPaths, kExcludedDirs);
    // The rows are rebuilt from the kept values, so entries dropped for the marker are absent from
    // the baseline as well.
    ini.RememberList(kPaths, kSearchDirs, rowsOf(s.SearchPaths));
    ini.RememberList(kPaths, kCustomDirs, rowsOf(s.CustomDirs));
    ini.RememberList(kPaths, kExcludedDirs, rowsOf(s.ExcludedFolders));

    s.MaxFileSize = ini.ReadString(kBigFiles, QStringLiteral("MaxFileSize"), s.MaxFileSize);
    s.MaxFileSizeUnitIndex = ini.ReadInteger(kBigFiles, QStringLiteral("MaxFileSizeUnitIndex"), 2);
    if (s.MaxFileSizeUnitIndex < 0 || s.MaxFileSizeUnitIndex > 3) {
        // No unit would give no factor for the threshold.
        s.MaxFileSizeUnitIndex = 2;
    }
    // A missing key keeps the struct's 250. No range check is made here.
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
    // Every scalar key is written whatever its value. Only the three lists go through WriteList
    // and its baseline.
    ini.WriteBool(kMain, QStringLiteral("Select zero-length files"), s.FindEmptyFiles);
    for (const CategoryKey& category : kCategoryKeys) {
        // Each of the six bits has its own key, ciMRUs included, so bits with no selector line
        // keep their stored value.
        ini.WriteBool(kMain, QLatin1String(category.key), (s.Include & category.bit) != 0);
    }
    writeColor(ini, kMain, QStringLiteral("gidTempDir_color"), s.TempDirColor);
    writeColor(ini, kMain, QStringLiteral("gidCustomDir_color"), s.CustomDirColor);

    ini.WriteList(kPaths, kSearchDirs, rowsOf(s.SearchPaths));
    ini.WriteList(kPaths, kCustomDirs, rowsOf(s.CustomDirs));
    ini.WriteList(kPaths, kExcludedDirs, rowsOf(s.ExcludedFolders));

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
    // Cleared first, so the file's groups replace the current ones. With no entries the searcher
    // ends empty and 0 is returned.
    cleaner.ClearGroups();
    int count = 0;
    for (const TIniFile::ListEntry& entry : readEntries(ini, kTrashGroups, kTrashGroupKeys)) {
        const QStringList& v = entry.values;
        cleaner.AddGroup();
        // The group just added is the last index, and its include and exclude groups share it.
        const int group = cleaner.GetGroupCount() - 1;
        TMaskItem* include = cleaner.GetIncludeGroup(group);
        include->SetName(v.at(0));
        // A missing or non-numeric colour gives clWindowText.
        include->SetColor(static_cast<TColor>(number(v.at(1), static_cast<int>(clWindowText))));
        // A missing flag enables only the entry at file index 0. For example, with indices 0 and 1
        // and no "_selected" keys, group 0 is on and group 1 is off. The index is the file's, not
        // the position left after markers are skipped.
        include->SetEnabled(number(v.at(2), entry.index == 0 ? 1 : 0) != 0);
        include->AddMasks(v.at(3));
        cleaner.GetExcludeGroup(group)->AddMasks(v.at(4));
        include->SetQuickSearch(number(v.at(5), 0) != 0);
        ++count;
    }
    // The baseline is built from the searcher after reading, so defaults that stood in for bad
    // values are part of it.
    ini.RememberList(kTrashGroups, kTrashGroupKeys, trashGroupRows(cleaner));
    return count;
}

void WriteTrashGroupsSection(TIniFile& ini, const TFileSearcher& cleaner)
{
    ini.WriteList(kTrashGroups, kTrashGroupKeys, trashGroupRows(cleaner));
}

void RememberTrashGroups(IniBaseline& baseline, const TFileSearcher& cleaner)
{
    // The handle tracks baseline while it records the searcher's groups for the section. The
    // handle is dropped on return.
    const std::unique_ptr<TIniFile> ini = OpenProgramIni(kDiskCleanerIniName);
    ini->Track(baseline);
    ini->RememberList(kTrashGroups, kTrashGroupKeys, trashGroupRows(cleaner));
}

int ReadTwinsGroupsSection(const TIniFile& ini, TFileSearcher& searcher)
{
    searcher.ClearGroups();
    int count = 0;
    for (const TIniFile::ListEntry& entry : readEntries(ini, kTwinsGroups, kTwinsGroupKeys)) {
        const QStringList& v = entry.values;
        searcher.AddGroup();
        const int group = searcher.GetGroupCount() - 1;
        TMaskItem* include = searcher.GetIncludeGroup(group);
        include->SetName(v.at(0));
        // Unlike junk groups, a missing flag leaves every duplicate group disabled, and no colour
        // is read.
        include->SetEnabled(number(v.at(1), 0) != 0);
        include->AddMasks(v.at(2));
        searcher.GetExcludeGroup(group)->AddMasks(v.at(3));
        ++count;
    }
    // Same baseline rule as the junk groups: rows are rebuilt from what was read.
    ini.RememberList(kTwinsGroups, kTwinsGroupKeys, twinsGroupRows(searcher));
    return count;
}

void WriteTwinsGroupsSection(TIniFile& ini, const TFileSearcher& searcher)
{
    ini.WriteList(kTwinsGroups, kTwinsGroupKeys, twinsGroupRows(searcher));
}

void RememberTwinsGroups(IniBaseline& baseline, const TFileSearcher& searcher)
{
    const std::unique_ptr<TIniFile> ini = OpenProgramIni(kDiskCleanerIniName);
    ini->Track(baseline);
    ini->RememberList(kTwinsGroups, kTwinsGroupKeys, twinsGroupRows(searcher));
}

void InstallDefaultTwinsGroups(TFileSearcher& searcher)
{
    static const char16_t* const groups[][2] = {
        {u"Audio/Video soubory", u"*.mp?;*.mpeg;*.mov;*.avi;*.wma;*.wmv;*.asf;*.wav;*.mid;*.rm;*.ram"},
        {u"Obrázky", u"*.bmp;*.jpg;*.jp2;*.jpeg;*.png;*.gif;*.tif;*.tiff;*.pcx;*.tga;*.emf;*.wmf;*.psp;*.psd"},
        {u"Dokumenty", u"*.doc;*.txt;*.rtf;*.pdf;*.xls;*.ppt;*.pps;*.mdb"},
        {u"Archivy", u"*.zip;*.rar;*.cab;*.arj;*.lha"},
    };
    // Cleared first, so the four defaults replace any groups. Only include masks are added.
    searcher.ClearGroups();
    for (const auto& group : groups) {
        searcher.AddGroup();
        TMaskItem* include = searcher.GetIncludeGroup(searcher.GetGroupCount() - 1);
        // The char16_t literals are read as UTF-16, which keeps their Czech letters intact.
        include->SetName(QString::fromUtf16(group[0]));
        include->SetColor(clWindowText);
        include->AddMasks(QString::fromUtf16(group[1]));
        include->SetEnabled(true);
    }
}
