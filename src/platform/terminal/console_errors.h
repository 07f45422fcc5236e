// The backend's own messages (why the screen cannot be had), written as UTF-8 source text to
// the error output in the locale's character set (console_stream.cpp).
#pragma once

void console_write_error_utf8(const char* text);
