#include "ui/cleaner/TInfoBox2.h"

QPointer<TInfoBox2> InfoBox2;

TInfoBox2::TInfoBox2(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    InfoBox2 = this;
    setObjectName(QStringLiteral("InfoBox2"));
    setWindowTitle(QStringLiteral("InfoBox2"));
    setFixedSize(413, 183);
}

TInfoBox2::~TInfoBox2()
{
    if (InfoBox2 == this) {
        InfoBox2 = nullptr;
    }
}
