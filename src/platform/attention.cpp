#include "platform/attention.h"

namespace {

Attention current = {attention_none, 0, 0, 0};
unsigned changes = 0;

} // namespace

void attention_set(AttentionKind kind, int row, int column, int width) {
    current = {kind, row, column, width};
    ++changes;
}

void attention_clear() {
    attention_set(attention_none, 0, 0, 0);
}

Attention attention_now() {
    return current;
}

unsigned attention_changes() {
    return changes;
}
