// The main menu and its idle banner.
#pragma once

[[noreturn]] void main_menu();
void idle_banner();
int pick_banner_index(int range);
void reset_main_menu_state();
