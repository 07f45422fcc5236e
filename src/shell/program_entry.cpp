#include "shell/start_up.h"

int main(int argc, char** argv) {
    program_main(argc, argv);
}
