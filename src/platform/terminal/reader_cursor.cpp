#include "platform/terminal/reader_cursor.h"

#include "platform/video.h"

namespace {

int clamped(int value, int top) {
    return value < 0 ? 0 : value > top ? top : value;
}

bool blank_cell(const unsigned char* cells, int row, int column) {
    const int character = cells[(row * screen_columns + column) * 2];
    return character == ' ' || character == 0 || character == 0xFF;
}

// The first cell of the span's last word: a reader that speaks the word under the cursor then
// speaks the word that tells entries apart (" Le 1er ", " Le 2ème ", " Le 3ème ").
int last_word_column(const unsigned char* cells, int row, int column, int width) {
    int end = clamped(column + width - 1, screen_columns - 1);
    while (end > column && blank_cell(cells, row, end)) {
        --end;
    }
    int start = end;
    while (start > column && !blank_cell(cells, row, start - 1)) {
        --start;
    }
    return start;
}

} // namespace

CursorPlan plan_cursor(const Attention& attention, const unsigned char* cells, bool text_changed,
                       int program_row, int program_column, int shape, const CursorPlace& last) {
    const bool shown = shape != cursor_hidden;
    CursorPlace target = {-1, 0, shown};
    if (shown) {
        target.row = clamped(program_row, screen_rows - 1);
        target.column = clamped(program_column, screen_columns - 1);
    } else if (attention.kind != attention_none) {
        target.row = clamped(attention.row, screen_rows - 1);
        target.column = clamped(attention.column, screen_columns - 1);
        if (attention.kind == attention_selection) {
            target.column = last_word_column(cells, target.row, target.column, attention.width);
        }
    }
    if (last.row < 0 || target.row < 0 || target.row == last.row) {
        return {cursor_arrives, target};
    }
    // A cursor that reaches another row, with no new text to say, has the reader say that
    // whole row. The selection reaching the other bar takes the cursor first to the row's
    // start, with that row's highlight drawn at once; the next update takes it along the row to
    // the entry, which the reader says, cutting the row short.
    if (!shown && attention.kind == attention_selection && !text_changed) {
        return {cursor_row_first, {target.row, 0, false}};
    }
    // The program's cursor reaches a field with the field's prompt: the reader says the prompt,
    // the new text, to its end. A cursor that came on its own, after it, would have the reader
    // say the field's whole row, which holds the other fields too, and cut the prompt short.
    return {cursor_arrives, target};
}

namespace {

bool row_changed(const unsigned char* shown, const unsigned char* cells, int row) {
    for (int column = 0; column < screen_columns; ++column) {
        const int at = (row * screen_columns + column) * 2;
        if (shown[at] != cells[at]) {
            return true;
        }
    }
    return false;
}

// The lead's rows: what names the screen, or a question's sentence and what goes with it.
bool lead_rows(const Attention& attention, bool* rows) {
    for (int row = 0; row < screen_rows; ++row) {
        rows[row] = false;
    }
    int top = -1;
    int bottom = -1;
    if (attention.heading_bottom >= attention.heading_top) {
        top = attention.heading_top;
        bottom = attention.heading_bottom;
    } else if (attention.kind == attention_question) {
        rows[clamped(attention.row, screen_rows - 1)] = true;
        top = attention.also_top;
        bottom = attention.also_bottom;
    } else {
        return false;
    }
    for (int row = clamped(top, screen_rows - 1); top >= 0 && row <= bottom && row < screen_rows;
         ++row) {
        rows[row] = true;
    }
    return true;
}

} // namespace

LeadPlan plan_lead(const Attention& attention, const unsigned char* shown,
                   const unsigned char* cells, const CursorPlace& last) {
    LeadPlan plan = {false, {}, {-1, 0, false}};
    bool lead[screen_rows];
    if (!lead_rows(attention, lead)) {
        return plan;
    }
    int first_lead = -1;
    int first_changed = -1;
    for (int row = 0; row < screen_rows; ++row) {
        const bool changed = row_changed(shown, cells, row);
        if (lead[row] && first_lead < 0) {
            first_lead = row;
        }
        if (changed && first_changed < 0) {
            first_changed = row;
        }
        plan.rows[row] = lead[row] && changed;
    }
    const bool heading = attention.heading_bottom >= attention.heading_top;
    plan.place = {first_lead,
                  clamped(heading ? attention.heading_left : attention.column, screen_columns - 1),
                  false};
    if (first_changed < 0) {
        return plan; // nothing new: the cursor says what it reaches, as ever
    }
    // A lead whose first row did not change (the rest of it perhaps covered a moment) is said
    // only by the cursor's reaching that row from another one, alone; changed, it is said
    // first unless new text stands above it.
    if (!row_changed(shown, cells, first_lead)) {
        for (bool& row : plan.rows) {
            row = false;
        }
        plan.first = last.row != first_lead;
        return plan;
    }
    plan.first = first_changed < first_lead;
    return plan;
}
