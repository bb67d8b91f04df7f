#pragma once

// What the two group editors of the cleaner window share: asking for one
// line of text and editing a ";"-separated mask line in the list editor.

#include <QString>

#include <functional>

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

class QComboBox;
class TFileSearcher;

// The group list the two group editors share: a drop-down list of the
// searcher's group names and the group whose values the editor's fields
// hold (Current, -1 while they belong to none, so that fields of a deleted
// group are never stored). The editor supplies how its fields are loaded
// from a group, stored into it, emptied and enabled.
struct MaskGroupList
{
    QWidget* Owner;
    QComboBox* Names;
    int& Current;
    TFileSearcher* Searcher; // may be null: an empty list
    std::function<void(int index)> Load;
    std::function<void(int index)> Store;
    std::function<void()> ClearFields;
    std::function<void()> UpdateEnabled;

    int Count() const;
    // The names anew; with a group, the first is selected and shown.
    void Fill();
    // The fields go into the current group, then the selected group is shown.
    void Change();
    void Select(int index);
    // Asks for a name and appends an empty, disabled group of that name.
    void AddAsked();
    // After a Yes to the question (icon: an MB_ICON* flag) the selected group
    // goes; the one that takes its place, or the new last one, is shown.
    void DeleteSelected(unsigned icon);
    // Replaces the groups by install()'s and shows the first.
    void Reset(const std::function<void()>& install);
    // OK: false, after an error box, when there is no group; otherwise the
    // fields are stored into the selected group.
    bool Accept();
};
