/*
 * Formats a double by a format of up to three ';'-separated sections, for positive, negative and
 * zero values. FormatFloat picks a section and parses it into a Pattern. toDecimal turns the
 * magnitude into its shortest decimal digits, roundTo rounds those digits to the pattern's decimal
 * places, and render lays them out with the current QLocale's group separator and decimal point.
 * The zero section is chosen only after rounding. The '-' is added only when no negative section
 * applies and the rounded value is not zero.
 */
#include "core/Format.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <string>

namespace {

// The shortest decimal that reads back as the value: value = 0.digits x 10^point.
// Rounding works on these digits, so 2.675 rounds to 2.68 as written, not as
// the nearest binary fraction 2.67499... would.
struct Decimal
{
    std::string digits; // no leading or trailing zeros; empty for zero
    int point = 0;
};

Decimal toDecimal(double magnitude)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    const std::size_t e = text.find('e');
    Decimal d;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') {
            d.digits += text[i];
        }
    }
    // Scientific form keeps one digit before the dot, so point is the exponent plus one:
    // "2.675e+00" gives digits "2675" and point 1.
    d.point = std::stoi(text.substr(e + 1)) + 1;
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    // Zero prints as "0e+00"; once its digit is stripped, point is reset so zero is always the
    // empty Decimal.
    if (d.digits.empty()) {
        d.point = 0;
    }
    return d;
}

// Keeps `decimals` digits after the point; the first dropped digit decides,
// so a half goes away from zero.
void roundTo(Decimal& d, int decimals)
{
    // keep counts the digits that stay: 2.675 to two decimals gives keep 1 + 2 = 3, and the
    // dropped '5' rounds "267" up to "268", that is 2.68.
    const long long keep = static_cast<long long>(d.point) + decimals;
    if (keep >= static_cast<long long>(d.digits.size())) {
        return;
    }
    // The value lies below a tenth of the last kept place, so it rounds to zero.
    if (keep < 0) {
        d = {};
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        // Nines carry to the left; when every kept digit is a nine, a leading 1 is added and point
        // grows. For 9.96 to one decimal, "99" turns into "00", then "100" with point 2, trimmed
        // to "1", which is 10.
        int i = static_cast<int>(keep) - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    if (d.digits.empty()) {
        d.point = 0;
    }
}

// One section of a format: literal text before and after one number pattern.
struct Pattern
{
    QString prefix;
    QString suffix;
    bool hasDigits = false;
    bool grouped = false;
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

// Text before the first '0', '#', ',' or '.' is the prefix, and all later literal text is the
// suffix. For "#,##0.00" the first zero is the last of four integer placeholders, so minInteger is
// 1, and both decimal counts are 2.
Pattern parseSection(const QString& section)
{
    Pattern p;
    bool inPattern = false;
    bool afterPoint = false;
    int integerPlaceholders = 0;
    int firstZero = -1; // index among the integer placeholders
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        // Quoted text is literal without its quotes; an unclosed quote takes the rest of the
        // section.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype close = section.indexOf(c, i + 1);
            const QString literal = section.mid(i + 1, close < 0 ? -1 : close - i - 1);
            (inPattern ? p.suffix : p.prefix) += literal;
            if (close < 0) {
                break;
            }
            i = close;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            inPattern = true;
            p.hasDigits = true;
            if (afterPoint) {
                ++p.maxDecimals;
                if (c == QLatin1Char('0')) {
                    p.minDecimals = p.maxDecimals;
                }
            } else {
                if (c == QLatin1Char('0') && firstZero < 0) {
                    firstZero = integerPlaceholders;
                }
                ++integerPlaceholders;
            }
        } else if (c == QLatin1Char(',')) {
            inPattern = true;
            p.grouped = true;
        } else if (c == QLatin1Char('.')) {
            inPattern = true;
            afterPoint = true;
        } else {
            (inPattern ? p.suffix : p.prefix) += c;
        }
    }
    p.minInteger = firstZero < 0 ? 0 : integerPlaceholders - firstZero;
    return p;
}

// Splits only on ';' outside quotes; the quote characters stay in each section for parseSection to
// handle.
QStringList splitSections(const QString& format)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            }
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

QString render(const Pattern& p, Decimal d)
{
    if (!p.hasDigits) {
        return p.prefix + p.suffix;
    }
    const int point = d.point;
    // Positions outside the digits read as zeros: 0.05 has digits "5" and point -1, so two
    // decimals read positions -1 and 0 and give "05".
    const auto digitAt = [&](int index) -> QChar {
        // index counts from the first significant digit's position 0
        if (index < 0 || index >= static_cast<int>(d.digits.size())) {
            return QLatin1Char('0');
        }
        return QLatin1Char(d.digits[static_cast<std::size_t>(index)]);
    };
    QString integer;
    for (int i = 0; i < point; ++i) {
        integer += digitAt(i);
    }
    // With point 0 or less the integer part stays empty unless minInteger pads it, so "#.##"
    // renders 0.5 as ".5" with the locale's decimal point.
    while (integer.size() < p.minInteger) {
        integer.prepend(QLatin1Char('0'));
    }
    QString fraction;
    for (int i = 0; i < p.maxDecimals; ++i) {
        fraction += digitAt(point + i);
    }
    while (fraction.size() > p.minDecimals && fraction.endsWith(QLatin1Char('0'))) {
        fraction.chop(1);
    }
    const QLocale locale;
    if (p.grouped && integer.size() > 3) {
        const QString separator = locale.groupSeparator();
        // Separators go in every three digits from the right: "1234567" becomes 1,234,567 with the
        // locale's separator.
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3) {
            integer.insert(at, separator);
        }
    }
    QString number = integer;
    if (!fraction.isEmpty()) {
        number += locale.decimalPoint() + fraction;
    }
    return p.prefix + number + p.suffix;
}

} // namespace

QString FormatFloat(const QString& format, double value)
{
    if (std::isnan(value)) {
        return QStringLiteral("NAN");
    }
    if (std::isinf(value)) {
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    }
    if (format.isEmpty()) {
        QString text = QString::number(value, 'g', 15);
        return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    }
    const QStringList sections = splitSections(format);
    const bool negative = value < 0;
    // An empty negative section falls back to the first, and the sign is then added below.
    const bool ownNegative = negative && sections.size() >= 2 && !sections[1].isEmpty();
    Pattern pattern = parseSection(ownNegative ? sections[1] : sections[0]);
    Decimal d = toDecimal(std::fabs(value));
    roundTo(d, pattern.maxDecimals);
    // The zero section is picked by the rounded digits: -0.004 with "0.00;;Zero" rounds to two
    // decimals, becomes zero, and renders "Zero" with no sign.
    if (d.digits.empty() && sections.size() >= 3 && !sections[2].isEmpty()) {
        pattern = parseSection(sections[2]);
        return render(pattern, d);
    }
    QString text = render(pattern, d);
    // A value that rounds to zero shows no sign.
    if (negative && !ownNegative && !d.digits.empty()) {
        text.prepend(QLatin1Char('-'));
    }
    return text;
}
