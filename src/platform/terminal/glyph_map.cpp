/*
 * Picks what to show for a code page 437 byte and encodes it for the terminal. With UTF-8 the
 * character comes straight from cp437_to_unicode; otherwise locale_encoding tries bytes from 0x80
 * up in the locale's character set, and ascii_stand_in covers the rest. Screen cells go through
 * screen_glyph and glyph_encode, console text through console_encode, and utf8_to_cp437 converts
 * the other way.
 */
#include "platform/terminal/glyph_map.h"

#include "platform/cp437.h"

#include <climits>
#include <cstring>
#include <cwchar>
#include <langinfo.h>

namespace {

// Stand-ins for the bytes whose characters are not ASCII: unaccented letters, box lines as
// + - | =, shades and blocks as . : # and the like.
constexpr char low_stand_ins[33] = " @@*****oooMFdd*><|!PS-|^v><L-^v";
constexpr char high_stand_ins[129] = "CueaaaaceeeiiiAA"
                                     "EaAooouuyOUcLYPf"
                                     "aiounNao?--\?\?!<>"
                                     ".:#|++++++|+++++"
                                     "++++-++++++++=++"
                                     "+++++++++++#_||\""
                                     "aBGpSsutFOOd8fen"
                                     "=+><()/~o..vn2# ";

// The character a byte stands for, where the locale's character set has it (written into out
// when out is not null: at most MB_LEN_MAX bytes); 0 where it lacks it.
int locale_encoding(unsigned char byte, char* out) {
    const wchar_t character = static_cast<wchar_t>(cp437_to_unicode[byte]);
    if (character < 0x20 || character == 0x7F || (character >= 0x80 && character < 0xA0)) {
        return 0; // a control character: never sent as it is
    }
    char bytes[MB_LEN_MAX];
    std::mbstate_t state;
    // A zeroed state is the initial one, so each character is encoded independently of earlier
    // calls.
    std::memset(&state, 0, sizeof state);
    const size_t length = std::wcrtomb(bytes, character, &state);
    if (length == static_cast<size_t>(-1) || length == 0 || length > MB_LEN_MAX) {
        return 0;
    }
    if (out != nullptr) {
        std::memcpy(out, bytes, length);
    }
    return static_cast<int>(length);
}

} // namespace

char ascii_stand_in(unsigned char byte) {
    if (byte < 0x20) {
        return low_stand_ins[byte];
    }
    if (byte == 0x7F) {
        return '^';
    }
    if (byte < 0x80) {
        return static_cast<char>(byte);
    }
    return high_stand_ins[byte - 0x80];
}

wchar_t screen_glyph(unsigned char byte, bool utf8) {
    if (!utf8) {
        if (byte >= 0x80 && locale_encoding(byte, nullptr) > 0) {
            return static_cast<wchar_t>(cp437_to_unicode[byte]);
        }
        return static_cast<wchar_t>(ascii_stand_in(byte));
    }
    return static_cast<wchar_t>(cp437_to_unicode[byte]);
}

int glyph_encode(unsigned char byte, bool utf8, char* out) {
    const wchar_t character = screen_glyph(byte, utf8);
    if (utf8) {
        return utf8_encode(static_cast<char32_t>(character), out);
    }
    if (character < 0x80) {
        out[0] = static_cast<char>(character);
        return 1;
    }
    // ascii_stand_in gives nothing from 0x80 up, so screen_glyph has already found this byte
    // encodable and the length is above 0.
    return locale_encoding(byte, out);
}

int console_encode(unsigned char byte, bool utf8, char* out) {
    if (byte == '\n' || byte == '\r') {
        out[0] = static_cast<char>(byte);
        return 1;
    }
    if (!utf8) {
        const int length = byte >= 0x80 ? locale_encoding(byte, out) : 0;
        if (length > 0) {
            return length;
        }
        out[0] = ascii_stand_in(byte);
        return 1;
    }
    return utf8_encode(cp437_to_unicode[byte], out);
}

bool locale_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

int utf8_to_cp437(const char* text, unsigned char* out, int capacity) {
    const int length = static_cast<int>(std::strlen(text));
    int count = 0;
    // Only utf8_decode moves index on. The output gets no terminator, and text beyond capacity is
    // dropped.
    for (int index = 0; index < length && count < capacity;) {
        const int byte = cp437_from_unicode(utf8_decode(text, length, &index));
        out[count++] = static_cast<unsigned char>(byte > 0 ? byte : '?');
    }
    return count;
}
