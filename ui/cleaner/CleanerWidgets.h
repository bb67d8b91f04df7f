#pragma once

// Small builders the cleaner windows share: a widget under its component
// name, a button that is not an auto-default, a bold label.

#include "ui/shared/ObjectNames.h"
#include "ui/shared/WrappingButton.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QString>

namespace cleanerwidgets {

inline QPushButton* plainButton(const QString& caption, QWidget* parent, const char* name)
{
    auto* button = named(new QPushButton(caption, parent), name);
    button->setAutoDefault(false);
    return button;
}

// A button whose long caption wraps onto more lines where the page is narrow.
inline QPushButton* wrappingButton(const QString& caption, QWidget* parent, const char* name)
{
    auto* button = named(new WrappingButton(caption, parent), name);
    button->setAutoDefault(false);
    return button;
}

inline QLabel* boldLabel(const QString& text, QWidget* parent, const char* name)
{
    auto* label = named(new QLabel(text, parent), name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace cleanerwidgets
