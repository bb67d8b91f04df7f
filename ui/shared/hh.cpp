/*
 * Loads the HTML Help control's library from the path its registry key names and shows topics of
 * the program's help file through it. hhInitialization and hhFinalization count nested calls,
 * loading the library on the first and unloading it on the last. ShowHelpTopicOrSay falls back to
 * a message box when no topic can be shown.
 */
#include "ui/shared/hh.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "ui/shared/OpenFailure.h"

platform::HelpModule HHCtrlHandle = 0;
platform::HtmlHelpProc HtmlHelpA = nullptr;
platform::HtmlHelpProc HtmlHelpW = nullptr;
platform::HtmlHelpProc HtmlHelp = nullptr;
bool hhLoadAtStartup = true;

namespace {
int hhInitCount = 0;
}

bool GetHtmlHelpPath(QString& Path)
{
    Path.clear();
    const QString key = QString::fromLatin1(platform::kHtmlHelpControlKey);
    if (!platform::regKeyExists(platform::RegRoot::ClassesRoot, key)) {
        return false;
    }
    const auto value = platform::regReadValue(platform::RegRoot::ClassesRoot, key, QString());
    // Only a string or expandable-string value is taken as a path.
    if (!value || (value->type != platform::RegSz && value->type != platform::RegExpandSz)) {
        return false;
    }
    if (value->text.isEmpty() || !platform::fileExists(value->text)) {
        return false;
    }
    Path = value->text;
    return true;
}

void LoadHtmlHelp()
{
    // An already loaded library is kept; a missing path leaves everything unloaded.
    if (HHCtrlHandle != 0) {
        return;
    }
    QString path;
    GetHtmlHelpPath(path);
    if (path.isEmpty()) {
        return;
    }
    HHCtrlHandle = platform::loadHelpLibrary(path);
    if (HHCtrlHandle != 0) {
        HtmlHelpA = platform::helpLibraryProc(HHCtrlHandle, "HtmlHelpA");
        // HtmlHelp, the function the windows call, aliases the HtmlHelpA export.
        HtmlHelp = HtmlHelpA;
        HtmlHelpW = platform::helpLibraryProc(HHCtrlHandle, "HtmlHelpW");
    }
}

void UnloadHtmlHelp()
{
    if (HHCtrlHandle == 0) {
        return;
    }
    platform::freeHelpLibrary(HHCtrlHandle);
    HHCtrlHandle = 0;
    HtmlHelpA = nullptr;
    HtmlHelpW = nullptr;
    HtmlHelp = nullptr;
}

void hhInitialization()
{
    // Only the first call loads, and only when hhLoadAtStartup is set; later calls just count.
    if (hhInitCount++ == 0 && hhLoadAtStartup) {
        platform::registerHtmlHelpControl();
        LoadHtmlHelp();
    }
}

void hhFinalization()
{
    // Extra finalizations at zero are ignored; only the last one unloads.
    if (hhInitCount > 0 && --hhInitCount == 0) {
        UnloadHtmlHelp();
    }
}

bool ShowHelpTopic(const QString& TopicPath)
{
    if (HtmlHelp == nullptr) {
        return false;
    }
    return HtmlHelp(nullptr, platform::programFolder() + QStringLiteral("tamberly.chm::/") + TopicPath,
                    platform::HH_DISPLAY_TOPIC, 0);
}

void ShowHelpTopicOrSay(QWidget* owner, const QString& TopicPath)
{
    if (ShowHelpTopic(TopicPath)) {
        return;
    }
    const QString file = platform::includeTrailingBackslash(platform::programFolder()) + QStringLiteral("tamberly.chm");
    // With no library but a help file present, the box names the unregistered control; otherwise
    // ShowHelpFailure reports the file.
    if (HtmlHelp == nullptr && platform::fileExists(file)) {
        ShowOpenFailure(owner, QStringLiteral("Nápovědu nelze zobrazit: ovládací prvek HTML Help není registrován "
                                              "(HKEY_CLASSES_ROOT\\%1).")
                                   .arg(QString::fromLatin1(platform::kHtmlHelpControlKey)));
        return;
    }
    ShowHelpFailure(owner, file);
}
