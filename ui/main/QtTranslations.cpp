#include "ui/main/QtTranslations.h"

#include <QLibraryInfo>

std::unique_ptr<QTranslator> LoadQtCzechTranslation()
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return nullptr;
    }
    return translator;
}
