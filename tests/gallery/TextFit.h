#pragma once

// Finds the texts of a window that do not fit the space that shows them:
// labels, buttons, check boxes and radio buttons, group box titles, tabs,
// header sections, list cells, status panels, combo boxes, the menu bar and
// the menus, the window's title, and controls placed by hand over one
// another. Only what a person would see counts: visible widgets, clipped by
// their parents, and the rows of a list that are in sight. A list cell that
// is wider than its column counts as cut (its text would be elided), unless
// the view allows elision with the property "elidesCells" (all its columns)
// or "elidedColumns" (the columns listed); a view with the property
// "textSpansEmptyCells" draws a text across the empty cells that follow it.
// A list of several columns shows every column whole inside its viewport. What a scrolling page, a list of one column
// or a tab bar with scroll buttons shows by scrolling counts as seen. A drop-down arrow narrower than a line of its
// font counts as squeezed.

#include <QList>
#include <QString>

class QWidget;

struct CutText
{
    QString where; // object path and kind
    QString text;
    int needed = 0;
    int available = 0;
};

QList<CutText> FindCutTexts(QWidget* window);

// One line per cut text, for a test's message.
QString DescribeCutTexts(const QList<CutText>& cuts);
