// The mouse, beyond what the program itself knows: a click or a wheel turn becomes the key
// that the screen under the pointer already answers to, read from the screen's own cells.
// A click on a function-key bar entry is that function key, a click on an answer row of the
// question screen is its digit, the wheel in the page viewer turns pages (Del and Ins).
#pragma once

enum PointerAction { pointer_press, pointer_wheel_up, pointer_wheel_down };

// The DOS key (an ordinary byte, or extended_key(scan)) for an action at a cell of our 80x25
// screen (0-based), or -1 when the pointer is over nothing that takes it.
int pointer_key(const unsigned char* cells, int row, int column, PointerAction action);
