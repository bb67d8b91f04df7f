#include "ui/cleaner/TExtension.h"

QPointer<TExtension> Extension;

TExtension::TExtension(QWidget* parent) : QDialog(parent)
{
    Extension = this;
    setObjectName(QStringLiteral("Extension"));
    setWindowTitle(QStringLiteral("Výběr podle masky"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(304, 232);
}

TExtension::~TExtension()
{
    if (Extension == this) {
        Extension = nullptr;
    }
}
