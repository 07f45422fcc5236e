// Printer and text-file output.
#include "console/display_mode.h"
#include "console/output.h"
#include "support/scenario.h"

namespace {

// Sends text through print_text and write_text_file, then checks the result against the scripted
// printer's bytes or the file's contents. print_text gives 0 once the text is sent, 1 when the
// printer is not ready and 27 when Escape stops it. write_text_file gives 0, or -1 after showing a
// notice. Waiting keys matter to the printer only: it swallows them or stops on Escape, while a
// file is written whole.
class Output : public Scenario {};

TEST_F(Output, PrinterGetsTheBytesAsTheyStand) {
    int result = -1;
    on_screen([&] { result = print_text("A\n\rB\xFE"); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(scripted_printed(), "A\n\rB\xFE");
}

TEST_F(Output, PrinterNotReadyMeansNothingSent) {
    for (int status : {0xD0, 0x10, 0x00, 0x98, 0xB0}) {
        // Each status needs an empty speaker log, since the buzz is recognised by its exact count
        // of 120 events.
        scripted_reset();
        scripted_set_printer_status(status);
        int result = -1;
        on_screen([&] { result = print_text("text"); });
        EXPECT_EQ(result, 1) << status;
        EXPECT_EQ(scripted_printed(), "") << status;
        EXPECT_EQ(scripted_speaker().size(), 120u) << "buzz";
    }
    scripted_reset();
    scripted_set_printer_status(0x10);
    int result = -1;
    on_screen([&] { result = print_text(""); });
    EXPECT_EQ(result, 1) << "an empty text still tests the printer";
}

TEST_F(Output, EscapeStopsAndCancelsThePrintout) {
    // Escape is waiting before the call, so it is seen before the first character goes out; the
    // printout is cancelled even though nothing was sent.
    scripted_key(27);
    int result = -1;
    on_screen([&] { result = print_text("never"); });
    EXPECT_EQ(result, 27);
    EXPECT_EQ(scripted_printed(), "");
    EXPECT_EQ(scripted_printouts_cancelled(), 1);

    scripted_reset();
    scripted_key('x');
    scripted_extended(0x3B);
    on_screen([&] { result = print_text("abc"); });
    EXPECT_EQ(result, 0) << "other keys are swallowed";
    EXPECT_EQ(scripted_printed(), "abc");
    EXPECT_EQ(scripted_keys_left(), 0);
}

TEST_F(Output, FileGetsTextModeLineEnds) {
    int result = -1;
    // Each LF is written as CR LF and a CR stays as it is, so LF CR in memory becomes CR LF CR in
    // the file.
    on_screen([&] { result = write_text_file("A\n\rB", "OUT.TXT", "w"); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(read_file("OUT.TXT"), "A\r\n\rB");
    on_screen([&] { result = write_text_file("C\n", "OUT.TXT", "a"); });
    EXPECT_EQ(read_file("OUT.TXT"), "A\r\n\rBC\r\n");
    on_screen([&] { result = write_text_file("", "OUT.TXT", "a"); });
    EXPECT_EQ(read_file("OUT.TXT"), "A\r\n\rBC\r\n");
    // Appending nothing still creates the file when it doesn't exist yet.
    on_screen([&] { result = write_text_file("", "NEW.TXT", "a"); });
    EXPECT_TRUE(file_exists("NEW.TXT"));
    EXPECT_EQ(read_file("NEW.TXT"), "");
}

TEST_F(Output, PendingKeysDoNotCutAFileShort) {
    scripted_key(27);
    on_screen([&] { write_text_file("whole text\n", "OUT.TXT", "w"); });
    EXPECT_EQ(read_file("OUT.TXT"), "whole text\r\n");
}

TEST_F(Output, WritingProblemsAreShown) {
    // A missing folder fails at the open; /dev/full accepts the open and fails the write.
    for (const char* name : {"NO/SUCH/FILE", "/dev/full"}) {
        scripted_reset();
        // The key is queued beforehand because the notice holds the call until one is pressed.
        scripted_key(' ');
        int result = 0;
        on_screen([&] { result = write_text_file("text", name, "w"); });
        EXPECT_EQ(result, -1) << name;
        // The notice is 22 characters long, so centred it starts at (80 - 22) / 2 = 29.
        EXPECT_EQ(row(12, 29, 22), cp437("Problèmes d'Écriture !")) << name;
        EXPECT_EQ(scripted_attr(12, 29), attr_alert());
        EXPECT_EQ(scripted_keys_left(), 0) << "waited for Space";
    }
}

} // namespace
