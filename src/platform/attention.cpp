#include "platform/attention.h"

namespace {

constexpr Attention nothing = {attention_none, 0, 0, 0, 0, 0, -1, -1};

Attention current = nothing;
unsigned changes = 0;

} // namespace

void attention_set(AttentionKind kind, int row, int column, int width) {
    current = nothing;
    current.kind = kind;
    current.row = row;
    current.column = column;
    current.width = width;
    ++changes;
}

void attention_also(int top, int left, int bottom, int right) {
    current.also_top = top;
    current.also_left = left;
    current.also_bottom = bottom;
    current.also_right = right;
    ++changes;
}

void attention_heading(int top, int left, int bottom, int right) {
    current.heading_top = top;
    current.heading_left = left;
    current.heading_bottom = bottom;
    current.heading_right = right;
    ++changes;
}

void attention_clear() {
    attention_set(attention_none, 0, 0, 0);
}

Attention attention_now() {
    return current;
}

void attention_put_back(const Attention& attention) {
    current = attention;
    ++changes;
}

unsigned attention_changes() {
    return changes;
}
