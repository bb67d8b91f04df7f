/*
 * Stands in for the HTML Help control. A registry entry plus a file make it installed, and load,
 * lookup and free work on module numbers kept in one set. A loaded module hands out htmlHelp,
 * which splits "file::topic" and opens the file through shellExecute.
 */
#include "platform/ui/HtmlHelp.h"

#include "platform/AtomicFile.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/ui/ShellExecute.h"

#include <cstring>
#include <set>

namespace platform {

namespace {

std::set<HelpModule>& loadedModules()
{
    static std::set<HelpModule> modules;
    return modules;
}

} // namespace

bool registerHtmlHelpControl()
{
    const QString key = QString::fromLatin1(kHtmlHelpControlKey);
    const auto existing = regReadValue(RegRoot::ClassesRoot, key, QString());
    // Any non-empty default value counts as registered, whatever library it names.
    if (existing && !existing->text.isEmpty()) {
        return true;
    }
    const QString library = includeTrailingBackslash(systemDirectory()) + QStringLiteral("hhctrl.ocx");
    if (!fileExists(library)) {
        const QString hostPath = toHostPath(library);
        if (hostPath.isEmpty()) {
            return false;
        }
        // An empty file is enough: loadHelpLibrary checks only that the file exists.
        if (!writeWholeFile(hostPath, {})) {
            return false;
        }
    }
    return regCreateKey(RegRoot::ClassesRoot, key) &&
           regWriteValue(RegRoot::ClassesRoot, key, QString(), RegValue::string(library));
}

bool htmlHelp(QWidget* caller, const QString& file, unsigned command, quintptr data)
{
    Q_UNUSED(data);
    if (command != HH_DISPLAY_TOPIC) {
        return false;
    }
    // The split is at the first "::": "a.chm::/t.htm" gives "a.chm" and "/t.htm"; without it the
    // topic is empty.
    const qsizetype split = file.indexOf(QLatin1String("::"));
    const QString helpFile = split < 0 ? file : file.left(split);
    const QString topic = split < 0 ? QString() : file.mid(split + 2);
    if (!fileExists(helpFile)) {
        return false;
    }
    return shellExecute(caller, QStringLiteral("open"), helpFile, topic, {}, SW_SHOWNORMAL);
}

HelpModule loadHelpLibrary(const QString& windowsPath)
{
    if (windowsPath.isEmpty() || !fileExists(windowsPath)) {
        return 0;
    }
    // Numbers start at 0x10000 and only grow, so 0 stays "none" and a freed number is not handed
    // out again.
    static HelpModule next = 0x10000;
    const HelpModule module = next++;
    loadedModules().insert(module);
    return module;
}

HtmlHelpProc helpLibraryProc(HelpModule module, const char* name)
{
    // A freed or unknown module yields nothing, even for HtmlHelpA.
    if (!loadedModules().count(module) || name == nullptr) {
        return nullptr;
    }
    if (std::strcmp(name, "HtmlHelpA") == 0 || std::strcmp(name, "HtmlHelpW") == 0) {
        return &htmlHelp;
    }
    return nullptr;
}

void freeHelpLibrary(HelpModule module)
{
    loadedModules().erase(module);
}

} // namespace platform
