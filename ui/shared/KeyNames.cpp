/*
 * A translator that answers only the QShortcut key name "Return", with "Enter", installed once on
 * the running application.
 */
#include "ui/shared/KeyNames.h"

#include <QCoreApplication>
#include <QPointer>

#include <cstring>

QString CzechKeyNames::translate(const char* context, const char* sourceText, const char*, int) const
{
    if (context && sourceText && std::strcmp(context, "QShortcut") == 0 && std::strcmp(sourceText, "Return") == 0) {
        return QStringLiteral("Enter");
    }
    // An empty answer lets the other translators or the source text decide.
    return {};
}

void InstallCzechKeyNames()
{
    // The QPointer turns null once the translator is deleted, so a later call installs a new one.
    static QPointer<CzechKeyNames> names;
    if (!names && QCoreApplication::instance()) {
        names = new CzechKeyNames(QCoreApplication::instance());
        QCoreApplication::installTranslator(names);
    }
}
