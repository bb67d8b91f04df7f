#pragma once

// How the keyboard reaches a control of one of the program's windows: the
// Tab strokes are worked out on a window of the same kind shown in this
// process (its focus chain is the real program's), then typed into the real
// program end to end.

#include <QStringList>

class QWidget;

// The Tab strokes that take the focus of window, as it shows, to target.
// window is shown and activated for it; a failure is a test failure.
QStringList TabStrokesTo(QWidget& window, QWidget* target);

// The same for the summary of a junk search: to its "Vyčistit!" button, or
// to "Podrobnosti...".
QStringList TabStrokesToSummaryClean();
QStringList TabStrokesToSummaryDetails();
