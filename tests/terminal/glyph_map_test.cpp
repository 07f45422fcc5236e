// Code page 437 bytes as the terminal shows them, in UTF-8 and in other locales.
#include "platform/terminal/glyph_map.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <iconv.h>
#include <string>

namespace {

// The system's own conversion of one code page 437 byte.
std::string iconv_of(int byte, const char* to) {
    iconv_t convert = iconv_open(to, "CP437");
    if (convert == reinterpret_cast<iconv_t>(-1)) {
        return "?unavailable";
    }
    char in[1] = {static_cast<char>(byte)};
    char out[16] = {};
    char* in_ptr = in;
    char* out_ptr = out;
    size_t in_left = 1;
    size_t out_left = sizeof out;
    const size_t result = iconv(convert, &in_ptr, &in_left, &out_ptr, &out_left);
    iconv_close(convert);
    if (result == static_cast<size_t>(-1)) {
        return "?failed";
    }
    return std::string(out, sizeof out - out_left);
}

std::string console_text(int byte, bool utf8) {
    char out[4];
    const int count = console_encode(static_cast<unsigned char>(byte), utf8, out);
    return std::string(out, count);
}

TEST(Glyphs, HighHalfIsWhatIconvMakesOfIt) {
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const std::string expected = iconv_of(byte, "UTF-8");
        EXPECT_EQ(console_text(byte, true), expected) << std::hex << byte;
        const std::string wide = iconv_of(byte, "WCHAR_T");
        ASSERT_EQ(wide.size(), sizeof(wchar_t)) << std::hex << byte;
        wchar_t expected_glyph = 0;
        std::memcpy(&expected_glyph, wide.data(), sizeof expected_glyph);
        EXPECT_EQ(screen_glyph(static_cast<unsigned char>(byte), true), expected_glyph)
            << std::hex << byte;
    }
}

// Whatever a data file holds, nothing drawn or written reaches the terminal as a control
// character: no C0 byte, no DEL, no C1 code point.
TEST(Glyphs, NoByteBecomesAControlCharacter) {
    for (int byte = 0; byte < 256; ++byte) {
        for (const bool utf8 : {true, false}) {
            const unsigned glyph =
                static_cast<unsigned>(screen_glyph(static_cast<unsigned char>(byte), utf8));
            EXPECT_GE(glyph, 0x20u) << byte;
            EXPECT_NE(glyph, 0x7Fu) << byte;
            EXPECT_FALSE(glyph >= 0x80 && glyph < 0xA0) << byte;
            if (!utf8) {
                EXPECT_LT(glyph, 0x7Fu) << byte;
            }
            if (byte == '\n' || byte == '\r') {
                EXPECT_EQ(console_text(byte, utf8), std::string(1, static_cast<char>(byte)));
                continue;
            }
            for (const char c : console_text(byte, utf8)) {
                const unsigned char b = static_cast<unsigned char>(c);
                EXPECT_TRUE(b >= 0x20 && b != 0x7F) << byte;
            }
        }
    }
    EXPECT_EQ(console_text(0x1B, true), "\u2190");
}

// Outside UTF-8, accented letters lose their accents, as the system transliterates them.
TEST(Glyphs, StandInsMatchTheSystemTransliteration) {
    int compared = 0;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const std::string plain = iconv_of(byte, "ASCII//TRANSLIT");
        if (plain.size() == 1 && std::isalpha(static_cast<unsigned char>(plain[0]))) {
            EXPECT_EQ(ascii_stand_in(static_cast<unsigned char>(byte)), plain[0])
                << std::hex << byte;
            ++compared;
        }
    }
    EXPECT_GT(compared, 0) << "iconv transliterated no letter";
    EXPECT_EQ(ascii_stand_in(0xB1), ':');
    EXPECT_EQ(ascii_stand_in(0xDB), '#');
    EXPECT_EQ(ascii_stand_in(0xC4), '-');
    EXPECT_EQ(ascii_stand_in(0xBA), '|');
    EXPECT_EQ(ascii_stand_in(0xC9), '+');
    EXPECT_EQ(ascii_stand_in(0xCD), '=');
    EXPECT_EQ(ascii_stand_in(0xFF), ' ');
}

TEST(Glyphs, SourceTextToCodePage437) {
    unsigned char out[32];
    const int count = utf8_to_cp437("Fenêtre à €", out, 32);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), count), "Fen\x88tre \x85 ?");
    EXPECT_EQ(utf8_to_cp437("abcdef", out, 3), 3);
}

} // namespace
