#include "platform/terminal/char_decoder.h"

#include <cstring>

void char_decoder_start(CharDecoder* decoder, bool utf8) {
    decoder->utf8 = utf8;
    decoder->needed = 0;
    decoder->taken = 0;
    decoder->code = 0;
    decoder->lowest = 0;
    std::memset(&decoder->state, 0, sizeof decoder->state);
}

namespace {

// A byte that begins a UTF-8 character: a lone one, or a lead byte with its length.
int utf8_begin(CharDecoder* decoder, unsigned char byte, char32_t out[1]) {
    if (byte < 0x80) {
        out[0] = byte;
        return 1;
    }
    if (byte >= 0xC2 && byte <= 0xDF) {
        decoder->needed = 1;
        decoder->code = byte & 0x1F;
        decoder->lowest = 0x80;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        decoder->needed = 2;
        decoder->code = byte & 0x0F;
        decoder->lowest = 0x800;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        decoder->needed = 3;
        decoder->code = byte & 0x07;
        decoder->lowest = 0x10000;
    } else {
        out[0] = char_invalid; // a continuation byte alone, C0, C1, F5-FF
        return 1;
    }
    decoder->taken = 1;
    return 0;
}

int utf8_take(CharDecoder* decoder, unsigned char byte, char32_t out[2]) {
    if (decoder->needed == 0) {
        return utf8_begin(decoder, byte, out);
    }
    if ((byte & 0xC0) != 0x80) {
        // The character is cut short: it is one bad key, and this byte starts afresh.
        decoder->needed = 0;
        decoder->taken = 0;
        out[0] = char_invalid;
        return 1 + utf8_begin(decoder, byte, out + 1);
    }
    decoder->code = (decoder->code << 6) | (byte & 0x3F);
    ++decoder->taken;
    if (--decoder->needed > 0) {
        return 0;
    }
    decoder->taken = 0;
    const char32_t code = decoder->code;
    const bool valid =
        code >= decoder->lowest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    out[0] = valid ? code : char_invalid;
    return 1;
}

// Another locale's character set, through the C library.
int locale_take(CharDecoder* decoder, unsigned char byte, char32_t out[2]) {
    const char text = static_cast<char>(byte);
    wchar_t wide = 0;
    const size_t result = std::mbrtowc(&wide, &text, 1, &decoder->state);
    if (result == static_cast<size_t>(-2)) {
        ++decoder->taken;
        return 0;
    }
    if (result != static_cast<size_t>(-1)) {
        decoder->taken = 0;
        out[0] = static_cast<char32_t>(wide);
        return 1;
    }
    std::memset(&decoder->state, 0, sizeof decoder->state);
    out[0] = char_invalid;
    if (decoder->taken == 0) {
        return 1;
    }
    // The unfinished character was the bad key; this byte starts afresh.
    decoder->taken = 0;
    const size_t again = std::mbrtowc(&wide, &text, 1, &decoder->state);
    if (again == static_cast<size_t>(-2)) {
        decoder->taken = 1;
        return 1;
    }
    if (again == static_cast<size_t>(-1)) {
        std::memset(&decoder->state, 0, sizeof decoder->state);
        out[1] = char_invalid;
    } else {
        out[1] = static_cast<char32_t>(wide);
    }
    return 2;
}

} // namespace

int char_decoder_take(CharDecoder* decoder, unsigned char byte, char32_t out[2]) {
    return decoder->utf8 ? utf8_take(decoder, byte, out) : locale_take(decoder, byte, out);
}

int char_decoder_end(CharDecoder* decoder, char32_t out[1]) {
    if (decoder->taken == 0) {
        return 0;
    }
    char_decoder_start(decoder, decoder->utf8);
    out[0] = char_invalid;
    return 1;
}
