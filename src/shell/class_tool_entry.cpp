/*
 * Passes the command line to class_tool_main, which never returns, so main has no status to give.
 */
#include "shell/class_tool.h"

int main(int argc, char** argv) {
    class_tool_main(argc, argv);
}
