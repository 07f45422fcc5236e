#include "platform/terminal/terminal_answers.h"

#include <cstring>

namespace {

constexpr unsigned char escape = 0x1B;
constexpr unsigned char bell = 0x07;

enum Match { no_answer, could_be, whole_answer };

bool is_digit(unsigned char byte) {
    return byte >= '0' && byte <= '9';
}

// ESC ] 4 ; digits ; colour (BEL | ESC \)
Match match_colour(const unsigned char* bytes, int length) {
    static const unsigned char start[] = {escape, ']', '4', ';'};
    for (int i = 0; i < length && i < 4; ++i) {
        if (bytes[i] != start[i]) {
            return no_answer;
        }
    }
    if (length <= 4) {
        return could_be;
    }
    int i = 4;
    const int digits_from = i;
    while (i < length && is_digit(bytes[i]) && i - digits_from < 3) {
        ++i;
    }
    if (i == length) {
        return could_be;
    }
    if (i == digits_from || bytes[i] != ';') {
        return no_answer;
    }
    ++i;
    const int colour_from = i;
    while (i < length && bytes[i] > 0x20 && bytes[i] < 0x7F) {
        ++i;
    }
    if (i == length) {
        return could_be;
    }
    if (i == colour_from) {
        return no_answer;
    }
    if (bytes[i] == bell) {
        return i + 1 == length ? whole_answer : no_answer;
    }
    if (bytes[i] != escape) {
        return no_answer;
    }
    if (i + 1 == length) {
        return could_be;
    }
    return bytes[i + 1] == '\\' && i + 2 == length ? whole_answer : no_answer;
}

// ESC [ ? (digits and ;) c
Match match_device(const unsigned char* bytes, int length) {
    static const unsigned char start[] = {escape, '[', '?'};
    for (int i = 0; i < length && i < 3; ++i) {
        if (bytes[i] != start[i]) {
            return no_answer;
        }
    }
    for (int i = 3; i < length; ++i) {
        if (bytes[i] == 'c') {
            return i + 1 == length && i > 3 ? whole_answer : no_answer;
        }
        if (!is_digit(bytes[i]) && bytes[i] != ';') {
            return no_answer;
        }
    }
    return could_be;
}

int hex_value(unsigned char byte) {
    if (is_digit(byte)) {
        return byte - '0';
    }
    if (byte >= 'a' && byte <= 'f') {
        return byte - 'a' + 10;
    }
    if (byte >= 'A' && byte <= 'F') {
        return byte - 'A' + 10;
    }
    return -1;
}

// rgb:R/G/B, each of 1 to 4 hex digits scaled to 0-255; -1 for any other form.
int read_rgb(const unsigned char* text, int length) {
    if (length < 4 || std::memcmp(text, "rgb:", 4) != 0) {
        return -1;
    }
    int rgb = 0;
    int i = 4;
    for (int component = 0; component < 3; ++component) {
        int value = 0;
        int digits = 0;
        while (i < length && hex_value(text[i]) >= 0 && digits < 4) {
            value = value * 16 + hex_value(text[i]);
            ++digits;
            ++i;
        }
        if (digits == 0 || (component < 2 && (i == length || text[i] != '/'))) {
            return -1;
        }
        if (component < 2) {
            ++i;
        }
        const int largest = (1 << (4 * digits)) - 1;
        rgb = rgb * 256 + (value * 255 + largest / 2) / largest;
    }
    return i == length ? rgb : -1;
}

void pass_on(const unsigned char* bytes, int length, AnswerSink sink) {
    Answer answer = {answer_device, 0, -1};
    if (bytes[1] == ']') {
        answer.kind = answer_colour;
        int i = 4;
        while (is_digit(bytes[i])) {
            answer.entry = answer.entry * 10 + (bytes[i] - '0');
            ++i;
        }
        ++i;
        const int end = bytes[length - 1] == bell ? length - 1 : length - 2;
        answer.rgb = read_rgb(bytes + i, end - i);
    }
    if (sink != nullptr) {
        sink(answer);
    }
}

int feed_byte(AnswerScanner* scanner, unsigned char byte, unsigned char* out, AnswerSink sink);

// The held bytes are no answer: the first is an ordinary byte, the others are looked at again
// (one may start an answer).
int give_up(AnswerScanner* scanner, unsigned char* out, AnswerSink sink) {
    unsigned char rest[answer_longest];
    const int rest_count = scanner->held_count - 1;
    std::memcpy(rest, scanner->held + 1, static_cast<size_t>(rest_count));
    out[0] = scanner->held[0];
    scanner->held_count = 0;
    int written = 1;
    for (int i = 0; i < rest_count; ++i) {
        written += feed_byte(scanner, rest[i], out + written, sink);
    }
    return written;
}

int feed_byte(AnswerScanner* scanner, unsigned char byte, unsigned char* out, AnswerSink sink) {
    if (scanner->held_count == 0) {
        if (byte == escape) {
            scanner->held[scanner->held_count++] = byte;
            return 0;
        }
        out[0] = byte;
        return 1;
    }
    scanner->held[scanner->held_count++] = byte;
    const Match colour = match_colour(scanner->held, scanner->held_count);
    const Match device = match_device(scanner->held, scanner->held_count);
    if (colour == whole_answer || device == whole_answer) {
        pass_on(scanner->held, scanner->held_count, sink);
        scanner->held_count = 0;
        return 0;
    }
    if ((colour == could_be || device == could_be) && scanner->held_count < answer_longest) {
        return 0;
    }
    return give_up(scanner, out, sink);
}

} // namespace

void answer_scanner_start(AnswerScanner* scanner) {
    scanner->held_count = 0;
}

int answer_scanner_feed(AnswerScanner* scanner, const unsigned char* in, int count,
                        unsigned char* out, AnswerSink sink) {
    int written = 0;
    for (int i = 0; i < count; ++i) {
        written += feed_byte(scanner, in[i], out + written, sink);
    }
    return written;
}

int answer_scanner_held(const AnswerScanner* scanner) {
    return scanner->held_count;
}

int answer_scanner_release(AnswerScanner* scanner, unsigned char* out) {
    const int count = scanner->held_count;
    std::memcpy(out, scanner->held, static_cast<size_t>(count));
    scanner->held_count = 0;
    return count;
}
