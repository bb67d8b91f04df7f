#pragma once

// A line edit's maximum length (32 767 unless set) would cut a longer text
// from a settings file, and the cut text would be saved back: the edit takes
// the whole text instead.

#include <QLineEdit>

#include <algorithm>
#include <climits>

inline void SetWholeText(QLineEdit* edit, const QString& text)
{
    edit->setMaxLength(std::max(edit->maxLength(), static_cast<int>(std::min<qsizetype>(text.size(), INT_MAX))));
    edit->setText(text);
}
