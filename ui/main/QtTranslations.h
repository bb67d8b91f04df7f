#pragma once

// Qt's own texts (the standard buttons, the file dialogs, the context menu of
// edit fields) in Czech, like the rest of the program: Qt's Czech catalogue
// as the host installs it (Debian's qt6-translations-l10n).

#include <QTranslator>

#include <memory>

// The catalogue, loaded; null when the host has none.
std::unique_ptr<QTranslator> LoadQtCzechTranslation();
