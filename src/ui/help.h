// Help pages and the About box.
#pragma once

constexpr int about_page = -1;

void show_help(int page);
void draw_help_page(int page);
void show_editor_help(int cursor_shape);
