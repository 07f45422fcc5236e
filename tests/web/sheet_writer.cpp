// The score sheet that the program writes on the scripted backend for a finished test, for the
// page's test to compare with the file the browser downloads. The pupil's card is filled in
// through the record card's own keys, as on the page.
//   korvane_sheet_writer FOLDER DAY MONTH YEAR SUBJECT SCORE QUESTIONS NAME FIRST_NAME FILE
// SUBJECT is the entry chosen in the test selection (1 or 2); texts are UTF-8.
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/scripted/scripted.h"
#include "platform/video.h"
#include "quiz/test_run.h"
#include "record_card/record_card.h"
#include "shell/program_state.h"
#include "shell/start_up.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The sheet's announcement lasts a second and polls the keyboard meanwhile: the key that
// leaves the card comes well after it.
constexpr long long after_saving_us = 5000000;

std::string to_cp437(const char* utf8) {
    std::string bytes;
    const int length = static_cast<int>(std::string(utf8).size());
    for (int i = 0; i < length;) {
        const int byte = cp437_from_unicode(utf8_decode(utf8, length, &i));
        if (byte < 0) {
            std::fprintf(stderr, "sheet_writer: %s has no code page 437 form\n", utf8);
            std::exit(2);
        }
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

void type_field(int scan, const std::string& text, bool clear) {
    scripted_extended(scan);
    if (clear) {
        for (int i = 0; i < 13; ++i) {
            scripted_extended(scan_delete);
        }
    }
    scripted_text(text.c_str());
    scripted_key(key_enter);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 11 || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: korvane_sheet_writer FOLDER DAY MONTH YEAR SUBJECT SCORE "
                             "QUESTIONS NAME FIRST_NAME FILE\n");
        return 2;
    }
    scripted_reset();
    reset_program_state();
    scripted_set_date(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    type_field(scan_f6, to_cp437(argv[8]), false);
    type_field(scan_f6 + 1, to_cp437(argv[9]), false);
    type_field(scan_f6 + 2, to_cp437(argv[10]), true);
    scripted_extended(scan_f6 + 3);
    scripted_extended_at(after_saving_us, scan_f5);
    const int status = scripted_run([&] {
        video_set_mode();
        read_today();
        // The test selection's first entry is the pen names (subject 2), its second the real
        // names (3).
        test_state().test_subject = 1 + std::atoi(argv[5]);
        test_state().score = std::atoi(argv[6]);
        test_state().question_count = std::atoi(argv[7]);
        record_card();
    });
    if (status != -2) {
        std::fprintf(stderr, "sheet_writer: the record card ended with %d\n", status);
        return 1;
    }
    return 0;
}
