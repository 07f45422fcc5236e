/*
 * Holds keys as a ring of bytes between the backend that decodes them and the reads that take them
 * one byte at a time. Ctrl-Break travels beside the ring as a flag, so clearing the bytes does not
 * lose it. The break handler and query hook are only stored here; they run when a backend calls
 * for them.
 */
#include "platform/type_ahead.h"

#include "platform/keyboard.h"

namespace {

// As a PC's keyboard buffer, room for a few dozen keys typed ahead of the program.
constexpr int type_ahead_size = 64;

struct TypeAhead {
    unsigned char bytes[type_ahead_size];
    int head;
    int count;
    bool break_typed;
    void (*break_handler)();
    void (*query_hook)();
};

TypeAhead type_ahead = {};

} // namespace

void type_ahead_put(int key) {
    const int count = key >= 0x100 ? 2 : 1;
    // With 63 bytes waiting an ordinary key still fits, but an extended one is dropped whole.
    if (type_ahead.count + count > type_ahead_size) {
        return;
    }
    const unsigned char bytes[2] = {static_cast<unsigned char>(count == 2 ? 0 : key),
                                    static_cast<unsigned char>(key & 0xFF)};
    for (int i = 0; i < count; ++i) {
        // The index wraps: head 60 with 10 waiting stores at 6.
        type_ahead.bytes[(type_ahead.head + type_ahead.count) % type_ahead_size] = bytes[i];
        ++type_ahead.count;
    }
}

bool type_ahead_waiting() {
    return type_ahead.count > 0;
}

int type_ahead_take() {
    const int byte = type_ahead.bytes[type_ahead.head];
    type_ahead.head = (type_ahead.head + 1) % type_ahead_size;
    --type_ahead.count;
    return byte;
}

void type_ahead_clear() {
    // The head may stay where it is, since puts are placed relative to it.
    type_ahead.count = 0;
}

void type_ahead_put_break() {
    type_ahead.break_typed = true;
    type_ahead.count = 0;
}

bool type_ahead_take_break() {
    // Several breaks typed before this call are taken as one.
    const bool typed = type_ahead.break_typed;
    type_ahead.break_typed = false;
    return typed;
}

void keyboard_set_break_handler(void (*handler)()) {
    type_ahead.break_handler = handler;
}

void keyboard_set_query_hook(void (*hook)()) {
    type_ahead.query_hook = hook;
}

bool type_ahead_run_break_handler() {
    if (type_ahead.break_handler == nullptr) {
        return false;
    }
    type_ahead.break_handler();
    return true;
}

void type_ahead_run_query_hook() {
    if (type_ahead.query_hook != nullptr) {
        type_ahead.query_hook();
    }
}

void type_ahead_reset() {
    type_ahead = {};
}
