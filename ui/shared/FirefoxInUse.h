#pragma once

// What is said when Firefox profiles were not cleaned because a running
// Firefox holds them.

#include <QStringList>

class QWidget;

// "Profil „default“ …" naming each profile; empty for no profile.
QString FirefoxInUseText(const QStringList& profiles);

// The box ("Upozornění", warning icon) with that text; nothing for no profile.
void ShowFirefoxInUse(QWidget* owner, const QStringList& profiles);
