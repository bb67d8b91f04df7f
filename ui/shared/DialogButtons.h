#pragma once

// The OK and "Storno" buttons of the small dialogs, right-aligned in a row:
// BitBtn1 (OK, the default button) and BitBtn2 ("Storno").

class QHBoxLayout;
class QPushButton;
class QWidget;

QHBoxLayout* MakeOkCancelRow(QWidget* dialog, QPushButton*& BitBtn1, QPushButton*& BitBtn2);
