// Code page 437 bytes as the terminal shows them, in UTF-8 and in other locales.
#include "platform/terminal/glyph_map.h"

#include "platform/terminal/char_decoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <clocale>
#include <cstdlib>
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
    char out[MB_LEN_MAX];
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
    std::setlocale(LC_ALL, "C"); // outside UTF-8, a locale with nothing beyond ASCII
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

// A French locale in an eight-bit character set, built for the test (LOCPATH), so that it is
// there whatever locales the machine has generated.
class EightBitLocale : public testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/korvane-locale-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        const std::string name = std::string("fr_FR.") + GetParam();
        const std::string command = "localedef -i fr_FR -f " + std::string(GetParam()) + " " +
                                    folder + "/" + name + " >/dev/null 2>&1";
        [[maybe_unused]] const int status = std::system(command.c_str());
        setenv("LOCPATH", folder.c_str(), 1);
        ASSERT_NE(std::setlocale(LC_ALL, name.c_str()), nullptr)
            << "localedef could not build " << name << " (the locales package)";
        ASSERT_FALSE(locale_is_utf8());
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
        std::system(("rm -rf " + folder).c_str());
    }
    std::string folder;
};

// What the character set has is shown as it is; only what it lacks gets a stand-in.
TEST_P(EightBitLocale, ShowsWhatTheCharacterSetHas) {
    const bool latin9 = std::string(GetParam()) == "ISO-8859-15";
    const struct {
        unsigned char byte;
        wchar_t shown;
        const char* written; // as the console writes it
    } cases[] = {
        {0x82, L'\u00E9', "\xE9"},
        {0x8A, L'\u00E8', "\xE8"},
        {0x85, L'\u00E0', "\xE0"},
        {0x87, L'\u00E7', "\xE7"},
        {0x90, L'\u00C9', "\xC9"},
        {0xAE, L'\u00AB', "\xAB"},
        {0xFF, L'\u00A0', "\xA0"},
        {'a', L'a', "a"},
        {0xB0, L'.', "."},
        {0xDB, L'#', "#"},
        {0x01, L'@', "@"},
        {0xE0, L'a', "a"},                                        // alpha: not in Latin-1
        {0xAB, latin9 ? L'?' : L'\u00BD', latin9 ? "?" : "\xBD"}, // one half: not in Latin-9
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screen_glyph(c.byte, false), c.shown) << std::hex << int(c.byte);
        EXPECT_EQ(console_text(c.byte, false), c.written) << std::hex << int(c.byte);
    }
}

// Typed bytes are the locale's characters; in an eight-bit set every byte is one.
TEST_P(EightBitLocale, TypedBytesAreItsCharacters) {
    const bool latin9 = std::string(GetParam()) == "ISO-8859-15";
    CharDecoder decoder;
    char_decoder_start(&decoder, false);
    const struct {
        unsigned char byte;
        char32_t character;
    } cases[] = {{0xE9, 0xE9}, {'a', 'a'}, {0xC7, 0xC7}, {0xA4, latin9 ? 0x20ACu : 0xA4u}};
    for (const auto& c : cases) {
        char32_t found[2] = {};
        ASSERT_EQ(char_decoder_take(&decoder, c.byte, found), 1) << std::hex << int(c.byte);
        EXPECT_EQ(found[0], c.character) << std::hex << int(c.byte);
    }
}

// A byte that the character set lacks is one invalid character, never dropped.
TEST(Glyphs, TypedBytesThatAsciiLacksAreInvalid) {
    std::setlocale(LC_ALL, "C");
    CharDecoder decoder;
    char_decoder_start(&decoder, false);
    char32_t found[2] = {};
    ASSERT_EQ(char_decoder_take(&decoder, 0xE9, found), 1);
    EXPECT_EQ(found[0], char_invalid);
    ASSERT_EQ(char_decoder_take(&decoder, 'b', found), 1);
    EXPECT_EQ(found[0], U'b');
    EXPECT_EQ(char_decoder_end(&decoder, found), 0);
}

INSTANTIATE_TEST_SUITE_P(Glyphs, EightBitLocale, testing::Values("ISO-8859-1", "ISO-8859-15"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(9) == "1" ? "Latin1" : "Latin9";
                         });

TEST(Glyphs, SourceTextToCodePage437) {
    unsigned char out[32];
    const int count = utf8_to_cp437("Fenêtre à €", out, 32);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), count), "Fen\x88tre \x85 ?");
    EXPECT_EQ(utf8_to_cp437("abcdef", out, 3), 3);
}

} // namespace
