#include "ui/main/QtTranslations.h"

#include <QLibraryInfo>

#include <cstring>

namespace {

// The catalogue holds the file dialog's type names ("Folder", "Drive",
// "Shortcut", ...) under the dialog's own context, where Qt looked them up
// before its icon provider asked for them under a context of its own. A
// name the catalogue lacks under the new context is looked up under the old.
class QtCzechCatalogue : public QTranslator
{
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override
    {
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        if (text.isEmpty() && context && std::strcmp(context, "QAbstractFileIconProvider") == 0) {
            text = QTranslator::translate("QFileDialog", sourceText, disambiguation, n);
        }
        return text;
    }
};

} // namespace

std::unique_ptr<QTranslator> LoadQtCzechTranslation()
{
    auto translator = std::make_unique<QtCzechCatalogue>();
    if (!translator->load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return nullptr;
    }
    return translator;
}
