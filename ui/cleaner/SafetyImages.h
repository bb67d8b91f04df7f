#pragma once

// The pictures of the deletion blocking levels, 30 x 34 pixels each:
// 0 deletion blocked (red light), 1 restricted (amber), 2 no restriction
// (green), as a traffic light with the level's lamp lit.

#include <QPixmap>

QPixmap SafetyImage(int index);
