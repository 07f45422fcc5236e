// The UTF-8 decoder on any bytes: one character at a time, never past the end, exactly the
// well-formed sequences accepted; the conversion of UTF-8 text to code page 437 that uses it; and
// the decoder of typed characters, which takes the terminal's bytes one at a time.
#include "platform/cp437.h"
#include "platform/terminal/char_decoder.h"
#include "platform/terminal/glyph_map.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr char32_t malformed = 0xFFFFFFFF;

void require(bool good, const char* what) {
    if (!good) {
        std::fprintf(stderr, "utf-8: %s\n", what);
        std::abort();
    }
}

// The length of the well-formed sequence at bytes (RFC 3629: shortest form, no surrogates,
// nothing past U+10FFFF), or 0.
int well_formed_length(const std::uint8_t* bytes, int available) {
    const unsigned lead = bytes[0];
    if (lead < 0x80) {
        return 1;
    }
    int length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF; // bounds of the byte after the lead
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (available < length || bytes[1] < low || bytes[1] > high) {
        return 0;
    }
    for (int k = 2; k < length; ++k) {
        if ((bytes[k] & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

void check_decoder(const std::uint8_t* data, int size) {
    const char* text = reinterpret_cast<const char*>(data);
    int index = 0;
    while (index < size) {
        const int at = index;
        const char32_t code = utf8_decode(text, size, &index);
        require(index > at && index <= size, "the decoder does not move on inside the text");
        const int expected = well_formed_length(data + at, size - at);
        if (expected == 0) {
            // A bad byte is one rejected character: what follows it is read again.
            require(code == malformed, "a malformed sequence is accepted");
            require(index == at + 1, "a malformed sequence takes more than its first byte");
            continue;
        }
        require(code != malformed, "a well-formed sequence is refused");
        require(index == at + expected, "a character takes the wrong number of bytes");
        char again[4];
        const int length = utf8_encode(code, again);
        require(length == expected && std::memcmp(again, text + at, length) == 0,
                "a character does not encode back to its bytes");
    }
}

void check_conversion(const std::uint8_t* data, int size) {
    if (size == 0) {
        return;
    }
    // The first byte is the room the caller gives; the rest is the text, up to a NUL.
    const int capacity = data[0] % 80;
    const std::unique_ptr<char[]> text(new char[size]);
    std::memcpy(text.get(), data + 1, size - 1);
    text[size - 1] = 0;
    const int length = static_cast<int>(std::strlen(text.get()));
    const std::unique_ptr<unsigned char[]> out(new unsigned char[capacity + 1]);
    out[capacity] = 0xA5;
    const int count = utf8_to_cp437(text.get(), out.get(), capacity);
    require(out[capacity] == 0xA5, "written past the room given");
    require(count >= 0 && count <= capacity && count <= length, "more bytes than characters");
    for (int i = 0; i < count; ++i) {
        require(out[i] != 0, "a character becomes a NUL byte");
    }
}

// Typed bytes, one at a time: the characters the strict decoder finds, in order, and for the
// bad bytes at least one invalid character, never more than one a byte.
void check_typed_utf8(const std::uint8_t* data, int size) {
    std::vector<char32_t> good;
    int bad_bytes = 0;
    const char* text = reinterpret_cast<const char*>(data);
    for (int index = 0; index < size;) {
        const char32_t code = utf8_decode(text, size, &index);
        if (code == malformed) {
            ++bad_bytes;
        } else {
            good.push_back(code);
        }
    }
    CharDecoder decoder;
    char_decoder_start(&decoder, true);
    std::vector<char32_t> got;
    int invalid = 0;
    for (int i = 0; i <= size; ++i) {
        char32_t out[3] = {0, 0, 0x5A5A};
        const int count =
            i < size ? char_decoder_take(&decoder, data[i], out) : char_decoder_end(&decoder, out);
        require(count >= 0 && count <= (i < size ? 2 : 1) && out[2] == 0x5A5A,
                "more characters than a byte can end");
        require(count < 2 || out[0] == char_invalid, "a byte ends two good characters");
        for (int k = 0; k < count; ++k) {
            if (out[k] == char_invalid) {
                ++invalid;
            } else {
                got.push_back(out[k]);
            }
        }
    }
    char32_t out[1];
    require(char_decoder_end(&decoder, out) == 0, "something left after the end");
    require(got == good, "typed characters differ from the text's");
    require(invalid >= (bad_bytes > 0 ? 1 : 0) && invalid <= bad_bytes,
            "bad bytes do not give their invalid characters");
}

// In a character set of one byte a character (the C locale here), each byte is one character.
void check_typed_single_bytes(const std::uint8_t* data, int size) {
    if (MB_CUR_MAX != 1) {
        return;
    }
    CharDecoder decoder;
    char_decoder_start(&decoder, false);
    for (int i = 0; i < size; ++i) {
        char32_t out[2];
        require(char_decoder_take(&decoder, data[i], out) == 1, "a byte is not one character");
        require(data[i] >= 0x80 || out[0] == data[i], "an ASCII byte changes");
    }
    char32_t out[1];
    require(char_decoder_end(&decoder, out) == 0, "something left after the end");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 16) {
        return 0;
    }
    check_decoder(data, static_cast<int>(size));
    check_conversion(data, static_cast<int>(size));
    check_typed_utf8(data, static_cast<int>(size));
    check_typed_single_bytes(data, static_cast<int>(size));
    return 0;
}
