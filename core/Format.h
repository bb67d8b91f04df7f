#pragma once

// Number formatting of the class library, on QLocale(): the sections of a
// format are literal text and one number pattern of "0" and "#" digits,
// "." for the decimal point and "," anywhere for grouped thousands
// (",0", ",0.0", "0 %", "0,", "#,##0.00"). Halves round away from zero;
// the separators are the locale's (a no-break space groups in Czech).

#include <QString>

QString FormatFloat(const QString& format, double value);
