// Printer and text-file output: every printout and every file the program writes.
#pragma once

#include "platform/files.h"

// What print_text tells: the whole text was sent; the printer was not ready (nothing sent);
// Escape stopped it (the printout is then cancelled).
constexpr int print_sent = 0;
constexpr int print_not_ready = 1;
constexpr int print_stopped = 27;
int print_text(const char* text);
// What write_text_file tells: the text reached the file; it did not (the writing notice has
// then been shown); Escape gave up the wait for another program's save to the same file
// (nothing written, no notice).
constexpr int write_done = 0;
constexpr int write_failed = -1;
constexpr int write_stopped = 27;
// mode "w" or "a". The text goes out whole, in one write.
int write_text_file(const char* text, const char* file_name, const char* mode,
                    Folder folder = Folder::current);
// The prompts live above the console: the start-up hands their press-Space wait down here, one
// that keeps the keys typed since the notice appeared (the notice empties the keyboard itself).
void install_writing_notice_wait(void (*wait)());
