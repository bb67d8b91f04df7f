#pragma once

// What the two group editors of the cleaner window share: asking for one
// line of text and editing a ";"-separated mask line in the list editor.

#include <QString>

class QLineEdit;
class QWidget;

// The input box (InputBoxEx, or one made for the question when the program's
// box does not exist) with the caption, the prompt and the start text; true
// on OK with the trimmed, non-empty answer in text.
bool AskForLine(QWidget* owner, const QString& caption, const QString& prompt, QString& text);

// The list editor on the edit's text, modally; OK writes the edited line back.
void EditMaskLine(QWidget* owner, QLineEdit* edit);

// The entry a list selects after removing entry index: the one that took
// its place, else the new last one; -1 when the list is empty now.
int IndexAfterRemoval(int index, int countAfter);
