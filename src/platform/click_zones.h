// Click zones: the screen on show declares which rectangles of its 80x25 cells stand for which
// key, and a pointer (a mouse click, a wheel turn, a touch) on one of them types that key. The
// pointer code of a backend maps through these zones only; it never reads the screen.
//
// A backend calls click_zone_key when a pointer event comes in and, when it gets a key, types
// it as if from the keyboard (an extended key as 0, then its scan code). The table itself is
// shared by every backend (click_zones.cpp).
#pragma once

enum PointerAction { pointer_press, pointer_wheel_up, pointer_wheel_down };

// Room for every zone one screen declares.
constexpr int click_zone_limit = 32;

// Forgets every zone: from here on a pointer types nothing.
void click_zones_clear();
// Cells top..bottom, left..right (0-based, inclusive) answer action with key: a byte, or
// extended_key(scan). Where zones overlap, the one declared last wins. A zone past the limit
// is dropped.
void click_zone_add(int top, int left, int bottom, int right, int key,
                    PointerAction action = pointer_press);
// The key for action at a cell, or -1 when no zone takes it there.
int click_zone_key(int row, int column, PointerAction action);
