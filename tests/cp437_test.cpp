// The code page 437 table against the system's iconv, and the compile-time conversion.
#include "console/cp437_text.h"
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

namespace {

TEST(CodePage437, HighHalfMatchesIconv) {
    iconv_t convert = iconv_open("UTF-8", "CP437");
    ASSERT_NE(convert, reinterpret_cast<iconv_t>(-1));
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        char in[1] = {static_cast<char>(byte)};
        char out[8] = {};
        char* in_ptr = in;
        char* out_ptr = out;
        size_t in_left = 1;
        size_t out_left = sizeof out;
        ASSERT_NE(iconv(convert, &in_ptr, &in_left, &out_ptr, &out_left), static_cast<size_t>(-1));
        char ours[4] = {};
        const int length = utf8_encode(cp437_to_unicode[byte], ours);
        EXPECT_EQ(std::string(out, sizeof out - out_left), std::string(ours, length)) << byte;
        EXPECT_EQ(cp437_from_unicode(cp437_to_unicode[byte]), byte);
    }
    iconv_close(convert);
}

TEST(CodePage437, LiteralsConvertAtCompileTime) {
    EXPECT_STREQ("Leçon"_cp, "Le\x87on");
    EXPECT_STREQ("Abîmé"_cp, "Ab\x8Cm\x82");
    EXPECT_STREQ("« Ça Sort » ..."_cp, "\xAE \x80"
                                       "a Sort \xAF ...");
    EXPECT_STREQ("∙ Score "_cp, "\xF9 Score ");
    EXPECT_STREQ("\tÉ\n\r"_cp, "\t\x90\n\r");
    static_assert("Très"_cp[2] == '\x8A');
}

} // namespace
