/*
 * Builds the warning about Firefox profiles held by a running Firefox and shows it in a warning
 * box. Both functions return early for an empty list.
 */
#include "ui/shared/FirefoxInUse.h"

#include "platform/ui/MessageBox.h"

QString FirefoxInUseText(const QStringList& profiles)
{
    if (profiles.isEmpty()) {
        return {};
    }
    // Each name gets its own quotes, so profiles a and b give „a“, „b“.
    const QString names = QStringLiteral("„") + profiles.join(QStringLiteral("“, „")) + QStringLiteral("“");
    // The singular or plural sentence is chosen by count, and the closing line follows after two
    // carriage returns.
    const QString text = profiles.size() == 1
                             ? QStringLiteral("Profil %1 prohlížeče Firefox právě používá spuštěný Firefox, "
                                              "jeho data proto nebyla smazána.")
                             : QStringLiteral("Profily %1 prohlížeče Firefox právě používá spuštěný Firefox, "
                                              "jejich data proto nebyla smazána.");
    return text.arg(names) + QStringLiteral("\r\rUkončete Firefox a mazání opakujte.");
}

void ShowFirefoxInUse(QWidget* owner, const QStringList& profiles)
{
    if (profiles.isEmpty()) {
        return;
    }
    platform::messageBox(owner, FirefoxInUseText(profiles), QStringLiteral("Upozornění"),
                         platform::MB_OK | platform::MB_ICONWARNING);
}
