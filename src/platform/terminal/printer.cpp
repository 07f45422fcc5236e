#include "platform/printer.h"

// No printer yet: never ready.
int printer_status() {
    return 0x10;
}
void printer_send(int) {}
void printer_finish() {}
void printer_cancel() {}
