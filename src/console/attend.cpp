#include "console/attend.h"

#include "console/cells.h"

#include <cstring>

void attend_text(AttentionKind kind, int row, int column, const char* text) {
    int first = 0;
    while (text[first] == blank || static_cast<unsigned char>(text[first]) == glyph_keep) {
        ++first;
    }
    int end = static_cast<int>(std::strlen(text));
    while (end > first && text[end - 1] == blank) {
        --end;
    }
    attention_set(kind, row, column + first, end - first);
}

void attend_centred(AttentionKind kind, int row, const char* text) {
    attend_text(kind, row, 40 - static_cast<int>(std::strlen(text)) / 2, text);
}
