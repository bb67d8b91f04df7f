/*
 * Prints Qt values for GoogleTest: text and characters as UTF-8 between quotes, and byte arrays as
 * their raw bytes between quotes.
 */
#include "tests/support/QtPrinters.h"

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '{';
    // The separator is " " before the first item and ", " before the rest. A list of "a" and "b"
    // prints { "a", "b" }, and an empty list prints { }.
    for (qsizetype i = 0; i < list.size(); ++i) {
        *out << (i ? ", " : " ");
        PrintTo(list[i], out);
    }
    *out << " }";
}

void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.toStdString() << '"';
}

void PrintTo(QChar c, std::ostream* out)
{
    *out << '\'' << QString(c).toStdString() << '\'';
}
