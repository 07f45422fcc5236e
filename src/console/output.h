// Printer and text-file output: every printout and every file the program writes.
#pragma once

#include "platform/files.h"

// 0 the whole text was sent, 1 the printer was not ready (nothing sent), 27 Escape stopped
// it (the printout is then cancelled).
int print_text(const char* text);
// mode "w" or "a". The text goes out whole, in one write; 0 when it reached the file, -1
// otherwise (the writing notice has then been shown).
int write_text_file(const char* text, const char* file_name, const char* mode,
                    Folder folder = Folder::current);
// The writing notice, then the wait installed below (the press-Space prompt).
void show_writing_problems();
// The prompts live above the console: the start-up hands their press-Space wait down here.
void install_writing_notice_wait(void (*wait)());
