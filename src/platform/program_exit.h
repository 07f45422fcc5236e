// Exit service: ends the program with a status; the screen has been given back first.
#pragma once

[[noreturn]] void program_exit(int status);
