#pragma once

// Readable GoogleTest output for Qt values: failures show the text, not the
// bytes. Included by TestEnv.h; include it in a test that compares Qt values
// without a TestEnv.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <ostream>

void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QStringList& list, std::ostream* out);
void PrintTo(const QByteArray& bytes, std::ostream* out);
void PrintTo(QChar c, std::ostream* out);
