#include "platform/terminal/pointer_report.h"

namespace {

constexpr int x10_body_length = 3;
constexpr int button_bits = 0x03;
constexpr int motion_bit = 0x20;
constexpr int wheel_bit = 0x40;
// Shift, Meta and Ctrl held: the same press.
constexpr int modifier_bits = 0x1C;

// Reads a decimal number; false when there is none, or when it is too large to be a cell.
bool read_number(const unsigned char* body, int length, int* index, int* value) {
    int number = 0;
    int digits = 0;
    while (*index < length && body[*index] >= '0' && body[*index] <= '9') {
        if (number < 100000) {
            number = number * 10 + (body[*index] - '0');
        }
        ++*index;
        ++digits;
    }
    *value = number;
    return digits > 0 && number < 100000;
}

} // namespace

bool pointer_report_complete(PointerEncoding encoding, const unsigned char* body, int length) {
    if (encoding == pointer_x10) {
        return length >= x10_body_length;
    }
    if (length >= pointer_report_capacity) {
        return true; // too long to be a report: taken as a malformed one
    }
    for (int i = 0; i < length; ++i) {
        if (body[i] == 'M' || body[i] == 'm' ||
            !(body[i] == ';' || (body[i] >= '0' && body[i] <= '9'))) {
            return true;
        }
    }
    return false;
}

bool parse_pointer_report(PointerEncoding encoding, const unsigned char* body, int length,
                          PointerReport* out) {
    int code = 0;
    int column = 0;
    int row = 0;
    bool release = false;
    if (encoding == pointer_x10) {
        if (length < x10_body_length || body[0] < 32 || body[1] < 33 || body[2] < 33) {
            return false;
        }
        code = body[0] - 32;
        column = body[1] - 33;
        row = body[2] - 33;
        release = (code & (button_bits | wheel_bit)) == button_bits;
    } else {
        int index = 0;
        if (!read_number(body, length, &index, &code) || index >= length || body[index] != ';') {
            return false;
        }
        ++index;
        if (!read_number(body, length, &index, &column) || index >= length || body[index] != ';') {
            return false;
        }
        ++index;
        if (!read_number(body, length, &index, &row) || index + 1 != length ||
            (body[index] != 'M' && body[index] != 'm') || column < 1 || row < 1) {
            return false;
        }
        release = body[index] == 'm';
        --column;
        --row;
    }
    code &= ~modifier_bits;
    out->motion = (code & motion_bit) != 0;
    code &= ~motion_bit;
    out->press = !release;
    out->button = release && encoding == pointer_x10 ? -1 : code;
    out->row = row;
    out->column = column;
    return true;
}

void pointer_reading_start(PointerReading* reading, PointerEncoding encoding) {
    reading->encoding = encoding;
    reading->length = 0;
}

PointerOutcome pointer_reading_take(PointerReading* reading, unsigned char byte,
                                    PointerClick* click) {
    if (reading->length < pointer_report_capacity) {
        reading->body[reading->length++] = byte;
    }
    if (!pointer_report_complete(reading->encoding, reading->body, reading->length)) {
        return pointer_unfinished;
    }
    PointerReport report;
    if (!parse_pointer_report(reading->encoding, reading->body, reading->length, &report) ||
        !report.press || report.motion) {
        return pointer_ignored;
    }
    // The first button; the wheel turned up (64) or down (65).
    if (report.button == 0) {
        click->action = pointer_press;
    } else if (report.button == wheel_bit) {
        click->action = pointer_wheel_up;
    } else if (report.button == wheel_bit + 1) {
        click->action = pointer_wheel_down;
    } else {
        return pointer_ignored;
    }
    click->row = report.row;
    click->column = report.column;
    return pointer_clicked;
}
