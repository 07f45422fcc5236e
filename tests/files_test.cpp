// The text-mode byte rules of the files service.
#include "platform/files.h"
#include "support/scenario.h"

#include <cerrno>

namespace {

class Files : public Scenario {
  protected:
    std::string read_back(const std::string& name) {
        std::string bytes;
        const int handle = file_open(name.c_str(), "r");
        EXPECT_GE(handle, 0);
        for (int byte = file_read_byte(handle); byte >= 0; byte = file_read_byte(handle)) {
            bytes += static_cast<char>(byte);
        }
        EXPECT_EQ(file_close(handle), 0);
        return bytes;
    }
};

TEST_F(Files, ReadingDropsCarriageReturnsAndStopsAtCtrlZ) {
    write_file("IN.TXT", std::string("a\r\nb\rc\x1A"
                                     "after",
                                     11));
    EXPECT_EQ(read_back("IN.TXT"), "a\nbc");
}

TEST_F(Files, WritingTurnsLineFeedsIntoPairs) {
    const int handle = file_open("OUT.TXT", "w");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(file_write_bytes(handle, "x\n\ry\x80\xFF", 6), 0);
    EXPECT_EQ(file_close(handle), 0);
    EXPECT_EQ(read_file("OUT.TXT"), "x\r\n\ry\x80\xFF");
}

TEST_F(Files, NamesAreCodePage437) {
    const int handle = file_open("\x82t\x82.TXT", "w");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(file_close(handle), 0);
    EXPECT_TRUE(file_exists("\xC3\xA9t\xC3\xA9.TXT")) << "é is stored as UTF-8";
}

TEST_F(Files, MissingFilesAndFailures) {
    EXPECT_EQ(file_open("ABSENT.TXT", "r"), -1);
    EXPECT_EQ(file_open("", "w"), -1);
    for (const char* mode : {"r", "w", "a"}) {
        EXPECT_EQ(file_open("/dev/full", mode), -1) << mode << ": a device is not a file";
    }
    scripted_fail_file_writes(2, ENOSPC);
    const int handle = file_open("OUT.TXT", "a");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(file_write_bytes(handle, "data", 4), 0) << "held in the buffer";
    EXPECT_EQ(file_close(handle), -1) << "a failed write is reported at the close";
}

TEST_F(Files, ReplaceSwapsInOneStep) {
    write_file("NEW", "new");
    write_file("OLD", "old");
    EXPECT_EQ(file_replace("NEW", "OLD"), 0);
    EXPECT_EQ(read_file("OLD"), "new");
    EXPECT_FALSE(file_exists("NEW"));
}

} // namespace
