/*
 * Wraps one QCollator for case-insensitive locale order, digits compared as characters and
 * punctuation counted; compare breaks ties with QString's exact code-unit comparison.
 */
#include "engine/TextCollation.h"

#include <QLocale>

TextCollation::TextCollation() : m_collator(QLocale())
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(false);
    m_collator.setIgnorePunctuation(false);
}

int TextCollation::compareIgnoringCase(const QString& a, const QString& b) const
{
    return signOf(m_collator.compare(a, b));
}

int TextCollation::compare(const QString& a, const QString& b) const
{
    const int c = m_collator.compare(a, b);
    if (c != 0) {
        return signOf(c);
    }
    return signOf(a.compare(b));
}
