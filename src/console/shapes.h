// The backdrop, the framed box with its shadow, and the two status-row notices.
#pragma once

void draw_backdrop();
void draw_box(int left, int top, int right, int bottom);
void put_boxed_text(int row, int column, const char* text, int attribute);
void put_boxed_centred(int row, const char* text, int attribute);
void show_patience();
void show_escape_hint();
