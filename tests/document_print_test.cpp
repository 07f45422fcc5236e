// Printing the Guide and the Lesson: the bytes the printer gets, the pauses between lines,
// Escape, and a printer that is not ready or fails halfway.
#include "console/cells.h"
#include "console/display_mode.h"
#include "console/sounds.h"
#include "korvane_version.h"
#include "reading/document_print.h"
#include "reading/viewer.h"
#include "reading_documents.h"
#include "support/scenario.h"
#include "ui/data_files.h"

#include <cstring>
#include <vector>

namespace {

constexpr long long poll_us = 200;

class DocumentPrint : public Scenario {
  protected:
    void SetUp() override {
        Scenario::SetUp();
        write_file("KORVANE.GDE", labelled_guide());
        write_file("KORVANE.LCN", labelled_lesson());
    }
    static int print(Document document) {
        return on_screen([&] {
            verify_data_files();
            print_document(document);
        });
    }
    // The lines of a data file as they stand in it.
    std::vector<std::string> file_lines(const std::string& name) const {
        std::vector<std::string> lines;
        std::string line;
        for (char byte : read_file(name)) {
            if (byte == '\n') {
                lines.push_back(line);
                line.clear();
            } else if (byte != '\r') {
                line += byte;
            }
        }
        return lines;
    }
    static std::string header(const char* title) {
        return cp437("\n\r\n\r\tKORVANE Ver. " KORVANE_DISPLAY_VERSION
                     " (c) 1995 Ventoria, tous droits réservés\n\r\n\r"
                     "\t") +
               cp437(title) + "\n\r\n\r";
    }
    std::string expected_guide() const {
        std::string bytes = header("GUIDE");
        for (const std::string& line : file_lines("KORVANE.GDE")) {
            bytes += "\t" + line + "\n\r";
        }
        return bytes + paper_feed();
    }
    std::string expected_lesson() const {
        const std::vector<std::string> lines = file_lines("KORVANE.LCN");
        std::string bytes = header("LEÇON");
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i == 1) {
                bytes += "\n\r";
            }
            std::string shown = lines[i].substr(0, 62);
            for (char& byte : shown) {
                byte = byte == '\xFE' ? ' ' : byte;
            }
            bytes += "\t" + shown + "\r\n";
        }
        return bytes + paper_feed();
    }
    static std::string paper_feed() {
        std::string feed;
        for (int i = 0; i < 10; ++i) {
            feed += "\n\r";
        }
        return feed;
    }
};

TEST_F(DocumentPrint, GuideBytesAsTheTableGivesThem) {
    ASSERT_EQ(file_lines("KORVANE.GDE").size(), 120u);
    print(guide_document);
    EXPECT_EQ(scripted_printed(), expected_guide());
    EXPECT_EQ(scripted_printouts_finished(), 1);
    EXPECT_EQ(scripted_printouts_cancelled(), 0);
}

TEST_F(DocumentPrint, LessonBytesWithTheBlankLineAfterItsHeader) {
    ASSERT_EQ(file_lines("KORVANE.LCN").size(), 151u);
    print(lesson_document);
    EXPECT_EQ(scripted_printed(), expected_lesson());
    // Spot check against the file's own layout: header line, empty line, first pair.
    const std::string after_header = scripted_printed().substr(header("LEÇON").size());
    const std::string start = "\tPseudonyme            Vrai Nom\r\n\n\r\tPseudo001 ";
    EXPECT_EQ(after_header.substr(0, start.size()), start);
    EXPECT_EQ(scripted_printouts_finished(), 1);
}

struct LineCase {
    Document document;
    std::string line;
    std::string printed;
};

TEST_F(DocumentPrint, PrintedLineForms) {
    // 66 characters (appended: GCC 12 at -O3 warns of an overlap in "P" + a temporary).
    const std::string pair = std::string("P").append(61, '\xFE').append("abEE");
    const std::string long_guide = std::string(68, 'g') + "\xFE"; // 69 characters
    const LineCase cases[] = {
        {guide_document, long_guide, "\t" + long_guide + "\n\r"},
        {guide_document, "", "\t\n\r"},
        {lesson_document, pair, "\tP" + std::string(61, ' ') + "\r\n"},
        {lesson_document, "court\xFE", "\tcourt \r\n"},
        {lesson_document, "", "\t\r\n"},
    };
    for (const LineCase& c : cases) {
        text_line line = {};
        std::memcpy(line, c.line.data(), c.line.size());
        char out[80];
        format_printed_line(c.document, line, out);
        EXPECT_EQ(std::string(out), c.printed) << c.line;
    }
}

TEST_F(DocumentPrint, ScreenWhilePrinting) {
    std::string page_box, top, bottom;
    scripted_set_wait_hook([&] {
        if (page_box.empty()) {
            page_box = row(5, 50, 15);
            top = row(0);
            bottom = row(24);
        }
    });
    on_screen([] {
        verify_data_files();
        fill_span(0, 0, 80, 'q', attr_text());
        print_document(guide_document);
    });
    EXPECT_EQ(page_box, cp437("« Ça Sort » ..."));
    EXPECT_NE(top.find(cp437("Appuyer sur Échappe pour Annuler")), std::string::npos);
    EXPECT_NE(bottom.find("Patience !"), std::string::npos);
    // The Escape hint is gone once printing ends.
    EXPECT_EQ(row(0), std::string(80, ' '));
}

// One pause before the header and before each of the 120 Guide lines, of
// 1000 / (pause_factor + 1) polls: compare whole printouts, which differ only in the pauses.
TEST_F(DocumentPrint, LinePausesFollowThePauseFactor) {
    long long elapsed[11] = {};
    for (int factor : {0, 5, 10}) {
        scripted_reset();
        on_screen([&] {
            verify_data_files();
            set_pause_factor(factor);
            print_document(guide_document);
        });
        elapsed[factor] = scripted_now_us();
        EXPECT_EQ(scripted_printed(), expected_guide());
    }
    EXPECT_EQ(elapsed[0] - elapsed[10], 121 * (1000 - 90) * poll_us);
    EXPECT_EQ(elapsed[5] - elapsed[10], 121 * (166 - 90) * poll_us);
}

TEST_F(DocumentPrint, AKeyEndsAPauseAndIsDropped) {
    print(guide_document);
    const long long undisturbed = scripted_now_us();
    scripted_reset();
    scripted_key_at(10000, 'x'); // during the first pause, 33200 us long
    print(guide_document);
    EXPECT_EQ(scripted_printed(), expected_guide());
    EXPECT_EQ(scripted_keys_left(), 0);
    EXPECT_EQ(undisturbed - scripted_now_us(), 33200 - 10000);
}

// Escape stops the printout whether it is read between lines or during a line's output; the
// printout is cancelled once, the Escape hint cleared, and the keys typed with it dropped.
TEST_F(DocumentPrint, EscapeCancelsThePrintout) {
    for (long long into_line_us : {-1LL, 3 * poll_us}) {
        scripted_reset();
        int pauses = 0;
        scripted_set_wait_hook([&] {
            if (++pauses != 6) {
                return;
            }
            if (into_line_us < 0) {
                scripted_key(27); // seen by this pause, read right after it
            } else {
                // After the pause and the poll that looks for Escape, a few bytes into the line.
                const long long at = scripted_now_us() + 166 * poll_us + poll_us + into_line_us;
                scripted_key_at(at, 27);
                scripted_key_at(at, 'q');
            }
        });
        print(guide_document);
        EXPECT_EQ(pauses, 7) << "six pauses, then only the read of the Escape; " << into_line_us;
        EXPECT_EQ(scripted_printed(), "");
        EXPECT_EQ(scripted_printouts_cancelled(), 1);
        EXPECT_EQ(scripted_printouts_finished(), 0);
        EXPECT_EQ(scripted_keys_left(), 0);
        EXPECT_EQ(row(0), std::string(80, ' '));
        EXPECT_EQ(row(5, 50, 15), cp437("« Ça Sort » ..."));
    }
}

TEST_F(DocumentPrint, PrinterNotReadyShowsTheNoticeAndPrintsNothing) {
    for (int status : {0xD0, 0x10, 0x00, 0x98, 0xB0}) {
        scripted_reset();
        scripted_set_printer_status(status);
        scripted_key_at(60LL * 1000000, ' ');
        print(lesson_document);
        EXPECT_EQ(scripted_printed(), "") << status;
        EXPECT_EQ(scripted_printouts_finished(), 0);
        EXPECT_EQ(scripted_printouts_cancelled(), 0);
        EXPECT_EQ(row(5, 50, 15), cp437(" Problème(s) ! "));
        EXPECT_EQ(scripted_attr(5, 50), attr_alert());
        EXPECT_EQ(scripted_keys_left(), 0); // the press-space prompt took the Space
        EXPECT_EQ(row(0), std::string(80, ' '));
        int buzz_ends = 0;
        for (const SpeakerEvent& event : scripted_speaker()) {
            buzz_ends += event.frequency == 41;
        }
        EXPECT_EQ(buzz_ends, 1);
    }
}

// The printer goes off line during the pause before the fifth Guide line: what was sent
// stays printed, the notice follows and nothing more is sent.
TEST_F(DocumentPrint, PrinterFailingHalfwayKeepsWhatWasPrinted) {
    int pauses = 0;
    scripted_set_wait_hook([&] {
        if (++pauses == 6) {
            scripted_set_printer_status(0x10);
        }
    });
    scripted_key_at(60LL * 1000000, ' ');
    print(guide_document);
    std::string expected = header("GUIDE");
    const std::vector<std::string> lines = file_lines("KORVANE.GDE");
    for (int i = 0; i < 4; ++i) {
        expected += "\t" + lines[i] + "\n\r";
    }
    EXPECT_EQ(scripted_printed(), expected);
    EXPECT_EQ(scripted_printouts_finished(), 1);
    EXPECT_EQ(scripted_printouts_cancelled(), 0);
    EXPECT_EQ(row(5, 50, 15), cp437(" Problème(s) ! "));
}

} // namespace
