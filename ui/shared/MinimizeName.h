#pragma once

// Shortening of a path for a label of fixed width, as the class library's
// MinimizeName does: the folders after the drive are replaced by "..." one
// by one from the left ("C:\...\b\name"), then the drive goes ("\...\name",
// "...\name") and finally the folder part ("name"). A name that is still too
// wide is cut in the middle with "...", so the text never exceeds the width.
// The path is a Windows spelling; the text is the host's (platform::displayName).

#include <QString>

class QFontMetrics;

QString MinimizeName(const QString& FileName, const QFontMetrics& Canvas, int MaxLen);
