#include "record_card/line_editor.h"

#include "console/cells.h"
#include "console/display_mode.h"
#include "console/sounds.h"
#include "platform/attention.h"
#include "platform/video.h"
#include "ui/common_keys.h"
#include "ui/help.h"
#include "ui/key_bars.h"

namespace {

constexpr int key_ctrl_j = 10;
constexpr int still_editing = 1;

// A fixed attribute rather than a palette role, so the field stands out in every palette.
int field_attribute() {
    return colour_mode() ? 30 : 15;
}

// Everything from the first NUL on becomes blanks, so the text is exactly last + 1 wide.
void pad_field(char* buffer, int last) {
    bool ended = false;
    for (int i = 0; i <= last; ++i) {
        ended = ended || buffer[i] == 0;
        if (ended) {
            buffer[i] = blank;
        }
    }
    buffer[last + 1] = 0;
}

void draw_field(int row, int column, const char* buffer, int last, int cursor) {
    const int attribute = field_attribute();
    for (int i = 0; i <= last; ++i) {
        put_cell(row, column + i, static_cast<unsigned char>(buffer[i]), attribute);
    }
    // Written again so that the hardware cursor stands on it.
    put_cell(row, column + cursor, static_cast<unsigned char>(buffer[cursor]), attribute);
}

// The cells from first to the last one move one cell left; the last cell becomes blank.
void close_gap(char* buffer, int first, int last) {
    for (int i = first; i < last; ++i) {
        buffer[i] = buffer[i + 1];
    }
    buffer[last] = blank;
}

struct EditState {
    char* buffer;
    int last;
    int cursor;
    bool inserting;
};

int cursor_shape_of(const EditState& edit) {
    return edit.inserting ? cursor_underline : cursor_block;
}

void type_character(EditState& edit, int character) {
    if (edit.inserting) {
        for (int i = edit.last; i > edit.cursor; --i) {
            edit.buffer[i] = edit.buffer[i - 1];
        }
    }
    edit.buffer[edit.cursor] = static_cast<char>(character);
    if (edit.cursor < edit.last) {
        ++edit.cursor;
    }
}

void refuse_key(const EditState& edit) {
    buzz();
    show_editor_help(cursor_shape_of(edit));
}

// Returns the editor's result, or still_editing.
int edit_with_scan(EditState& edit, int scan) {
    switch (scan) {
    case scan_delete:
        close_gap(edit.buffer, edit.cursor, edit.last);
        break;
    case scan_left:
        if (edit.cursor > 0) {
            --edit.cursor;
        }
        break;
    case scan_right:
        if (edit.cursor < edit.last) {
            ++edit.cursor;
        }
        break;
    case scan_home:
        edit.cursor = 0;
        break;
    case scan_end:
        edit.cursor = edit.last;
        break;
    case scan_insert:
        edit.inserting = !edit.inserting;
        video_set_cursor_shape(cursor_shape_of(edit));
        break;
    case scan_f1:
        show_editor_help(cursor_shape_of(edit));
        break;
    default:
        refuse_key(edit);
        break;
    }
    return still_editing;
}

int edit_with_key(EditState& edit, Key key) {
    switch (handle_common_key(key, true)) {
    case CommonKey::handled:
        return still_editing;
    case CommonKey::leave:
        return edit_cancelled;
    case CommonKey::none:
        break;
    }
    if (key.extended()) {
        return edit_with_scan(edit, key.scan);
    }
    if (key.byte >= blank) {
        type_character(edit, key.byte);
    } else if (key.is(key_backspace)) {
        if (edit.cursor > 0) {
            --edit.cursor;
            close_gap(edit.buffer, edit.cursor, edit.last);
        }
    } else if (key.is(key_enter) || key.is(key_ctrl_j)) {
        return edit_entered;
    } else if (key.is(key_escape)) {
        return edit_cancelled;
    } else {
        refuse_key(edit);
    }
    return still_editing;
}

} // namespace

int edit_line(int row, int column, char* buffer, int last) {
    EditState edit = {buffer, last, 0, true};
    pad_field(buffer, last);
    video_set_cursor_shape(cursor_underline);
    attention_set(attention_field, row, column, last + 1);
    int result = still_editing;
    while (result == still_editing) {
        draw_field(row, column, buffer, last, edit.cursor);
        // Before every key: the editor's help may have held the pupil's attention meanwhile.
        attention_set(attention_field, row, column, last + 1);
        result = edit_with_key(edit, read_key());
    }
    video_set_cursor_shape(cursor_hidden);
    attention_clear();
    return result;
}
