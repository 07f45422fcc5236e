// The code page 437 table against the system's iconv, and the compile-time conversion.
#include "console/cp437_text.h"
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

namespace {

// Compares the upper half of the code page table with iconv, then checks the _cp literals and the
// UTF-8 coder against bytes written out by hand. Decoding works through an index that the decoder
// itself moves, so a text is read by calling it until the index reaches the end. The last test
// sends four-byte characters through utf8_encode and back through utf8_decode.
TEST(CodePage437, HighHalfMatchesIconv) {
    iconv_t convert = iconv_open("UTF-8", "CP437");
    ASSERT_NE(convert, reinterpret_cast<iconv_t>(-1));
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        char in[1] = {static_cast<char>(byte)};
        char out[8] = {};
        // iconv moves the pointers and counts down the sizes it is given, so it gets copies; what
        // is gone from out_left is the length it wrote.
        char* in_ptr = in;
        char* out_ptr = out;
        size_t in_left = 1;
        size_t out_left = sizeof out;
        ASSERT_NE(iconv(convert, &in_ptr, &in_left, &out_ptr, &out_left), static_cast<size_t>(-1));
        char ours[4] = {};
        const int length = utf8_encode(cp437_to_unicode[byte], ours);
        EXPECT_EQ(std::string(out, sizeof out - out_left), std::string(ours, length)) << byte;
        // The way back gives the same byte only if no two bytes of the table share a character.
        EXPECT_EQ(cp437_from_unicode(cp437_to_unicode[byte]), byte);
    }
    iconv_close(convert);
}

TEST(CodePage437, LiteralsConvertAtCompileTime) {
    EXPECT_STREQ("Leçon"_cp, "Le\x87on");
    EXPECT_STREQ("Abîmé"_cp, "Ab\x8Cm\x82");
    // The literal is split because a hex escape takes in every hex digit that follows: \x80a would
    // be read as a single number.
    EXPECT_STREQ("« Ça Sort » ..."_cp, "\xAE \x80"
                                       "a Sort \xAF ...");
    EXPECT_STREQ("∙ Score "_cp, "\xF9 Score ");
    EXPECT_STREQ("\tÉ\n\r"_cp, "\t\x90\n\r");
    // A static_assert needs a constant, so this won't compile unless the conversion runs at
    // compile time. Index 2 is the è, which takes one byte after conversion.
    static_assert("Très"_cp[2] == '\x8A');
}

// Each case: the bytes, then what utf8_decode gives for each character in turn.
TEST(CodePage437, Utf8DecodesOnlyWellFormedSequences) {
    // Lies beyond U+10FFFF, so it can't be confused with a decoded character.
    constexpr char32_t bad = 0xFFFFFFFF;
    struct Case {
        const char* bytes;
        std::u32string expected;
    };
    // The last case ends in E2 82, a three-byte character cut off by the end of the text; both
    // bytes are rejected, one at a time.
    const Case cases[] = {
        {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {U'a', 0xE9, 0x20AC, 0x1F600}},
        // Longer forms than needed, surrogates, past U+10FFFF, leads that UTF-8 never uses: the
        // first byte is rejected alone and the next ones are read again.
        {"\xC0\x83x", {bad, bad, U'x'}},
        {"\xE0\x80\xAF", {bad, bad, bad}},
        {"\xF0\x8F\xBF\xBF", {bad, bad, bad, bad}},
        {"\xED\xA0\x80", {bad, bad, bad}},
        {"\xF4\x90\x80\x80", {bad, bad, bad, bad}},
        {"\xFC\x80\x80\x80", {bad, bad, bad, bad}},
        {"\xE9"
         "abc",
         {bad, U'a', U'b', U'c'}},
        {"\xF4\x8F\xBF\xBF\xE2\x82", {0x10FFFF, bad, bad}},
    };
    for (const Case& c : cases) {
        const std::string bytes = c.bytes;
        std::u32string got;
        // The loop has no step of its own: utf8_decode must move the index on even for a rejected
        // byte, or the loop would never end.
        for (int index = 0; index < static_cast<int>(bytes.size());) {
            got += utf8_decode(bytes.data(), static_cast<int>(bytes.size()), &index);
        }
        EXPECT_EQ(got, c.expected) << bytes;
    }
}

TEST(CodePage437, Utf8EncodesCharactersPastTheBasicPlane) {
    // U+10000 and U+10FFFF are the first and last characters that take four bytes.
    for (const char32_t code : {U'\U0001F600', U'\U0010FFFF', U'\U00010000'}) {
        char bytes[4] = {};
        const int length = utf8_encode(code, bytes);
        ASSERT_EQ(length, 4);
        int index = 0;
        EXPECT_EQ(utf8_decode(bytes, length, &index), code);
        EXPECT_EQ(index, 4);
    }
}

} // namespace
