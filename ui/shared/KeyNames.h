#pragma once

// The names of keys in shortcut texts as a Czech user knows them: the menus
// show "Enter", not the framework's "Return".

#include <QTranslator>

class CzechKeyNames : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
};

// Installs the key names for the whole program. Translators installed later
// are asked first: install this after any other.
void InstallCzechKeyNames();
