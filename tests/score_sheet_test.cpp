// The score sheet: its bytes in the file and on the printer, and every way it can fail.
#include "console/cells.h"
#include "console/display_mode.h"
#include "console/shapes.h"
#include "korvane_version.h"
#include "platform/video.h"
#include "quiz/test_run.h"
#include "record_card/record_card.h"
#include "record_card/score_sheet.h"
#include "shell/main_menu.h"
#include "shell/start_up.h"
#include "support/held_lock.h"
#include "support/scenario.h"
#include "ui/key_bars.h"
#include "ui/pupil.h"

#include "platform/files_system.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The sheet's output starts after a one-second announcement; keys meant for after it are
// typed later than that, so that the announcement's own key test does not take them.
constexpr long long after_output_us = 3000000;

class ScoreSheet : public Scenario {
  protected:
    void SetUp() override {
        Scenario::SetUp();
        scripted_set_date(5, 3, 1995);
        read_today();
    }
    // A finished test of 42 right answers out of 75 on the real names.
    static void finished_test() {
        test_state().score = 42;
        test_state().question_count = 75;
        test_state().test_subject = 3;
    }
    static int output(SheetOutput output) {
        return on_screen([&] { output_score_sheet(output); });
    }
};

std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos;
         at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

// The sheet's 17 lines as the pupil reads them, with the two rights-notice lines checked
// only for their shape.
void expect_sheet_lines(const std::vector<std::string>& lines, const std::string& name,
                        const std::string& first_name) {
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[17], "") << "the sheet ends with a line break";
    const std::string expected[17] = {
        "",
        "\tKORVANE Version " KORVANE_DISPLAY_VERSION,
        lines[2],
        lines[3],
        "",
        "\tTest des: Vrais Noms",
        "",
        "\tNom: " + name,
        cp437("\tPrénom: ") + first_name,
        "",
        "\tLe: 5/3/1995",
        "",
        "\tScore: 42 points sur: 75",
        "",
        "\t\tMoyen !",
        "",
        "",
    };
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
    }
    for (int i : {2, 3}) {
        ASSERT_GT(lines[i].size(), 1u) << "rights notice line " << i + 1;
        EXPECT_EQ(lines[i][0], '\t');
        EXPECT_LE(lines[i].size(), 70u);
    }
    EXPECT_NE(lines[2].find("19"), std::string::npos) << "the notice gives its year";
}

TEST_F(ScoreSheet, BytesInTheFile) {
    finished_test();
    std::strcpy(pupil().student_name, "DUPONT     ");
    std::strcpy(pupil().student_first_name, cp437("Éloïse  ").c_str());
    EXPECT_EQ(output(sheet_save), -2);
    const std::string file = read_file("KORVANE.SCR");
    expect_sheet_lines(split(file, "\r\n\r"), "DUPONT     ", cp437("Éloïse  "));
    EXPECT_EQ(split(file, "\n").size(), 18u) << "no other line feed in the file";
    EXPECT_EQ(file.substr(0, 4), "\r\n\r\t");
}

TEST_F(ScoreSheet, NamesNeverEnteredEndTheirLines) {
    finished_test();
    output(sheet_save);
    expect_sheet_lines(split(read_file("KORVANE.SCR"), "\r\n\r"), "", "");
}

// A teacher's exam says so on a line of its own under the subject, in the file and on paper;
// the other lines are the usual ones.
TEST_F(ScoreSheet, AnExamsSheetSaysSo) {
    use_class_settings("examen = oui\n");
    finished_test();
    output(sheet_save);
    output(sheet_print);
    for (std::vector<std::string> lines :
         {split(read_file("KORVANE.SCR"), "\r\n\r"), split(scripted_printed(), "\n\r")}) {
        ASSERT_EQ(lines.size(), 19u);
        EXPECT_EQ(lines[6], "\tExamen");
        lines.erase(lines.begin() + 6);
        expect_sheet_lines(lines, "", "");
    }
}

TEST_F(ScoreSheet, TwoSavesAppendTwoWholeSheets) {
    finished_test();
    write_file("KORVANE.SCR", "earlier\r\n");
    output(sheet_save);
    const std::string one = read_file("KORVANE.SCR").substr(9);
    output(sheet_save);
    const std::string file = read_file("KORVANE.SCR");
    EXPECT_EQ(file, "earlier\r\n" + one + one);
    expect_sheet_lines(split(one, "\r\n\r"), "", "");
}

TEST_F(ScoreSheet, BytesOnThePrinter) {
    finished_test();
    std::strcpy(pupil().student_name, "DUPONT     ");
    output(sheet_print);
    EXPECT_EQ(scripted_printouts_finished(), 1);
    EXPECT_EQ(scripted_printouts_cancelled(), 0);
    const std::string printed = scripted_printed();
    expect_sheet_lines(split(printed, "\n\r"), "DUPONT     ", "");
    EXPECT_EQ(printed.find('\r'), 1u) << "LF CR as built";

    output(sheet_save);
    std::string file = read_file("KORVANE.SCR");
    EXPECT_EQ(split(file, "\r\n\r").size(), split(printed, "\n\r").size());
}

TEST_F(ScoreSheet, AnnouncementBeforeTheOutput) {
    finished_test();
    struct Case {
        SheetOutput output;
        const char* notice;
    };
    for (const Case& c : {Case{sheet_save, "Sauvegarde de la Fiche"},
                          Case{sheet_print, "Impression de la Fiche"}}) {
        scripted_reset();
        std::string notice;
        std::string top;
        std::string bottom;
        int attribute = -1;
        long long at = -1;
        scripted_set_wait_hook([&] {
            if (notice.empty()) {
                notice = row(12, 29, 22);
                attribute = scripted_attr(12, 29);
                top = row(0);
                bottom = row(24);
                at = scripted_now_us();
            }
        });
        output(c.output);
        EXPECT_EQ(notice, c.notice);
        EXPECT_EQ(attribute, attr_key());
        EXPECT_NE(top.find(cp437("Appuyer sur Échappe pour Annuler")), std::string::npos);
        EXPECT_NE(bottom.find("Patience !"), std::string::npos);
        EXPECT_EQ(at, 0) << "the wait comes last";
        EXPECT_GE(scripted_now_us(), 1000000) << "a one-second wait";
    }
}

TEST_F(ScoreSheet, NoScoreWritesAndPrintsNothing) {
    for (SheetOutput mode : {sheet_save, sheet_print}) {
        scripted_reset();
        scripted_key(' ');
        EXPECT_EQ(output(mode), -2) << mode;
        EXPECT_EQ(scripted_keys_left(), 0) << "the notice waited for Space";
        EXPECT_FALSE(file_exists("KORVANE.SCR")) << mode;
        EXPECT_EQ(scripted_printed(), "") << mode;
        EXPECT_EQ(row(12, 29, 22), cp437("Aucun Score Effectué !")) << mode;
        EXPECT_EQ(scripted_attr(12, 29), attr_alert()) << mode;
    }
}

TEST_F(ScoreSheet, KeeperToldWhileASheetIsOnItsWayAndOnceTheScoreIsSaved) {
    // A page asks before it is left while a sheet is on its way, from the first moment of its
    // announcement, and while the score is one that no saved sheet holds.
    const std::vector<std::string> out_and_back = {"sheet under way", "sheet done"};
    const std::vector<std::string> saved = {"sheet under way", "sheet done", "no score unsaved"};
    struct Case {
        const char* what;
        SheetOutput output;
        int score;
        const char* file_name;
        int key_before; // typed before the output (27: Escape), or none
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"saved", sheet_save, 42, "KORVANE.SCR", 0, saved},
        {"printed", sheet_print, 42, "KORVANE.SCR", 0, out_and_back},
        {"given up by Escape", sheet_save, 42, "KORVANE.SCR", 27, out_and_back},
        {"not written", sheet_save, 42, "ABSENT/X.SCR", 0, out_and_back},
        {"no score", sheet_save, -1, "KORVANE.SCR", 0, {}},
    };
    for (const Case& c : cases) {
        scripted_reset();
        finished_test();
        test_state().score = c.score;
        std::strcpy(pupil().sheet_file_name, c.file_name);
        if (c.key_before != 0) {
            scripted_key(c.key_before);
        }
        scripted_key_at(after_output_us, ' '); // for a notice that waits for Space
        bool waited = false;
        std::vector<std::string> at_first_wait;
        scripted_set_wait_hook([&] {
            if (!waited) {
                waited = true;
                at_first_wait = scripted_progress();
            }
        });
        output(c.output);
        EXPECT_EQ(scripted_progress(), c.told) << c.what;
        const std::vector<std::string> under_way(c.told.begin(),
                                                 c.told.begin() + (c.told.empty() ? 0 : 1));
        EXPECT_EQ(at_first_wait, under_way) << c.what << ": told before the announcement waits";
    }
}

TEST_F(ScoreSheet, KeyWaitingAtTheStart) {
    finished_test();
    // Escape cancels before the first byte; any other key is dropped.
    for (SheetOutput mode : {sheet_save, sheet_print}) {
        scripted_key(27);
        output(mode);
        EXPECT_FALSE(file_exists("KORVANE.SCR")) << mode;
        EXPECT_EQ(scripted_printed(), "") << mode;
        EXPECT_EQ(scripted_printouts_cancelled(), 0) << "no printout was begun";
        EXPECT_EQ(scripted_keys_left(), 0);
    }
    scripted_key('a');
    output(sheet_save);
    EXPECT_EQ(split(read_file("KORVANE.SCR"), "\r\n\r").size(), 18u);
    scripted_extended(scan_f6);
    output(sheet_print);
    EXPECT_EQ(scripted_printouts_finished(), 1);
    EXPECT_EQ(scripted_keys_left(), 0) << "both bytes of an extended key are read";
}

TEST_F(ScoreSheet, EscapeDuringPrintingCancelsThePrintout) {
    finished_test();
    scripted_key_at(1000000 + 10 * 200, 27);
    output(sheet_print);
    EXPECT_EQ(scripted_printouts_cancelled(), 1);
    EXPECT_EQ(scripted_printouts_finished(), 0);
    EXPECT_EQ(scripted_printed(), "");
    EXPECT_EQ(row(12, 29, 22), "Impression de la Fiche") << "no notice";
}

TEST_F(ScoreSheet, PrinterNotReady) {
    finished_test();
    for (int status : {0x10, 0xD0, 0x00, 0x98}) {
        scripted_reset();
        scripted_set_printer_status(status);
        scripted_key_at(after_output_us, ' ');
        output(sheet_print);
        EXPECT_EQ(scripted_printed(), "") << status;
        EXPECT_EQ(row(12, 29, 22), cp437("Imprimante pas Prête !")) << status;
        EXPECT_EQ(scripted_attr(12, 29), attr_alert()) << status;
        EXPECT_EQ(scripted_keys_left(), 0) << status << ": waited for Space";
    }
}

TEST_F(ScoreSheet, FileNames) {
    finished_test();
    struct Case {
        const char* field; // UTF-8, as the pupil reads it
        const char* file;  // the name on the file system
    };
    const Case cases[] = {
        {"NOTES.TXT    ", "NOTES.TXT"},
        {"Élève.scr    ", "Élève.scr"},
        {"a b.scr", "a b.scr"},
    };
    for (const Case& c : cases) {
        std::strcpy(pupil().sheet_file_name, cp437(c.field).c_str());
        output(sheet_save);
        EXPECT_TRUE(file_exists(c.file)) << c.file;
        EXPECT_EQ(split(read_file(c.file), "\r\n\r").size(), 18u) << c.file;
    }
    EXPECT_FALSE(file_exists("NOTES.TXT    ")) << "padding blanks are not part of the name";
}

TEST_F(ScoreSheet, UnwritableFileShowsTheWritingNotice) {
    finished_test();
    // A missing folder, a full device, a name of blanks only, a folder, a write-protected
    // file (which even the superuser must leave alone).
    std::filesystem::create_directory(path("FOLDER"));
    write_file("LOCKED.SCR", "old");
    std::filesystem::permissions(path("LOCKED.SCR"), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::group_read);
    for (const char* name :
         {"ABSENT/X.SCR", "/dev/full", "             ", "FOLDER", "LOCKED.SCR"}) {
        scripted_reset();
        std::strcpy(pupil().sheet_file_name, name);
        scripted_key_at(after_output_us, ' ');
        output(sheet_save);
        EXPECT_EQ(row(12, 29, 22), cp437("Problèmes d'Écriture !")) << name;
        EXPECT_EQ(scripted_attr(12, 29), attr_alert()) << name;
        EXPECT_EQ(scripted_keys_left(), 0) << name << ": waited for Space";
    }
    EXPECT_FALSE(std::filesystem::exists(path("ABSENT")));
    EXPECT_EQ(read_file("LOCKED.SCR"), "old");
}

TEST_F(ScoreSheet, FromTheRecordCard) {
    finished_test();
    scripted_extended(scan_f6 + 3);                     // Écriture
    scripted_extended_at(after_output_us, scan_f6 + 4); // Impression
    scripted_key_at(2 * after_output_us, 27);
    const int status = on_screen([] {
        draw_backdrop();
        EXPECT_EQ(record_card(), 0);
    });
    EXPECT_EQ(status, -2);
    EXPECT_EQ(split(read_file("KORVANE.SCR"), "\r\n\r").size(), 18u);
    EXPECT_EQ(split(scripted_printed(), "\n\r").size(), 18u);
    EXPECT_EQ(scripted_printouts_finished(), 1);
    EXPECT_EQ(row(12, 29, 22), "Fichier: KORVANE.SCR  ") << "the card redrew itself";
}

struct NameRequiredCase {
    const char* what;
    const char* settings; // KORVANE.INI
    const char* name;     // the Nom before
    int score;
    int entry;              // F9 or F10
    const char* then;       // typed after the notice's Space, or nullptr where no notice is due
    const char* sheet_name; // the Nom on the sheet written or printed; nullptr: none
};

// Where a teacher's settings ask for it, a sheet is neither saved nor printed while Nom is blank:
// a notice says so and the field opens; the sheet goes out once a Nom is given.
TEST_F(ScoreSheet, ASheetNeedsTheNameWhereTheClassAsksForIt) {
    constexpr int f9 = extended_key(scan_f6 + 3);
    constexpr int f10 = extended_key(scan_f6 + 4);
    const char* on = "nom_obligatoire = oui\n";
    const NameRequiredCase cases[] = {
        {"blank, then given", on, "", 42, f9, "DUPONT\r", "DUPONT     "},
        {"blank, then given, printed", on, "", 42, f10, "DUPONT\r", "DUPONT     "},
        {"blank, then left blank", on, "", 42, f9, "   \r", nullptr},
        {"blank, then Escape", on, "", 42, f9, "DUPONT\x1b", nullptr},
        {"blanks only", on, "           ", 42, f9, "X\r", "X          "},
        {"given already", on, "DUPONT", 42, f9, nullptr, "DUPONT"},
        {"no test yet: the no-score notice", on, "", -1, f9, nullptr, nullptr},
        {"not asked for", "nom_obligatoire = non\n", "", 42, f9, nullptr, ""},
    };
    const std::string notice = cp437("  Nom Obligatoire !   ");
    for (const NameRequiredCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        use_class_settings(c.settings);
        finished_test();
        test_state().score = c.score;
        std::strcpy(pupil().student_name, c.name);
        bool noticed = false;
        bool field_opened = false;
        scripted_set_wait_hook([&] {
            noticed = noticed || (row(12, 29, 22) == notice &&
                                  row(24).find("Barre d'Espacement") != std::string::npos);
            field_opened = field_opened || row(24).find("Saisir le Nom") != std::string::npos;
        });
        type_keys({c.entry});
        if (c.then != nullptr) {
            type_keys({' '});
            scripted_text(c.then);
        } else if (c.score == -1) {
            type_keys({' '});
        }
        scripted_key_at(3 * after_output_us, 27);
        const int status = on_screen([] {
            draw_backdrop();
            record_card();
        });
        EXPECT_EQ(status, -2);
        EXPECT_EQ(scripted_keys_left(), 0);
        EXPECT_EQ(noticed, c.then != nullptr);
        EXPECT_EQ(field_opened, c.then != nullptr);
        const std::string output = c.entry == f9 ? read_file("KORVANE.SCR") : scripted_printed();
        if (c.sheet_name == nullptr) {
            EXPECT_EQ(output, "");
        } else {
            EXPECT_NE(output.find(std::string("\tNom: ") + c.sheet_name +
                                  (c.entry == f9 ? "\r\n\r" : "\n\r")),
                      std::string::npos)
                << output;
        }
    }
}

// A save that fails part way leaves the file as it was: its earlier bytes only, or no file at
// all when the save created it. The writing notice is shown and waits for Space.
void expect_failed_save(const std::string& label, bool existed, const std::string& before,
                        const std::string& path_name) {
    EXPECT_EQ(scripted_row(12, 29, 22), cp437("Problèmes d'Écriture !")) << label;
    EXPECT_EQ(scripted_keys_left(), 0) << label << ": waited for Space";
    if (existed) {
        std::ifstream in(path_name, std::ios::binary);
        const std::string after((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        EXPECT_EQ(after.size(), before.size()) << label;
        EXPECT_TRUE(after == before) << label << ": the file changed";
    } else {
        EXPECT_FALSE(std::filesystem::exists(path_name)) << label << ": the save's file stayed";
    }
}

TEST_F(ScoreSheet, FullDiskPartWayLeavesTheFileAsItWas) {
    finished_test();
    struct Case {
        long long after_bytes; // what the disk still takes
        int error;
        bool existed;
    };
    const Case cases[] = {
        {46, ENOSPC, true}, {0, ENOSPC, true}, {46, ENOSPC, false},
        {0, ENOSPC, false}, {100, EIO, true},  {100, EIO, false},
    };
    const std::string before = "earlier sheet\r\n\r";
    for (const Case& c : cases) {
        scripted_reset();
        std::remove(path("KORVANE.SCR").c_str());
        if (c.existed) {
            write_file("KORVANE.SCR", before);
        }
        scripted_fail_file_writes(c.after_bytes, c.error);
        scripted_key_at(after_output_us, ' ');
        output(sheet_save);
        expect_failed_save(std::to_string(c.after_bytes) + (c.existed ? " existing" : " new"),
                           c.existed, before, path("KORVANE.SCR"));
    }
}

// Two programs saving to one file, each in a process of its own (pupils of a class, one
// shared score file). Alice's save has the file when Bruno's begins; her disk then fails as
// her sheet goes out, while Bruno's save waits (or, had it not waited, would be done).
int go_pipe[2];   // Alice to Bruno: her save has the file
int news_pipe[2]; // Bruno to Alice: his save waits ('w'), or is done ('s')

ssize_t write_after_bruno(int, const void*, size_t) {
    const char go = 'g';
    char news = 0;
    if (write(go_pipe[1], &go, 1) != 1 || read(news_pipe[0], &news, 1) != 1) {
        return -1;
    }
    errno = ENOSPC;
    return -1;
}

TEST_F(ScoreSheet, FailedSaveNeverTakesAnotherProgramsSheet) {
    finished_test();
    const std::string before = "earlier sheet\r\n\r";
    write_file("KORVANE.SCR", before);
    ASSERT_EQ(pipe(go_pipe), 0);
    ASSERT_EQ(pipe(news_pipe), 0);
    const pid_t bruno = fork();
    if (bruno == 0) {
        scripted_reset();
        std::strcpy(pupil().student_name, "Bruno");
        char go = 0;
        if (read(go_pipe[0], &go, 1) != 1) {
            _exit(90);
        }
        bool told = false;
        // Past the one-second announcement, a wait is the wait for the file.
        scripted_set_wait_hook([&] {
            if (!told && scripted_now_us() > 1000000) {
                told = true;
                const char waits = 'w';
                if (write(news_pipe[1], &waits, 1) != 1) {
                    _exit(91);
                }
            }
        });
        // Virtual time runs fast while the real wait lasts.
        scripted_set_idle_limit_us(1LL << 60);
        const int result = output(sheet_save);
        const bool notice = row(12, 29, 22) == cp437("Problèmes d'Écriture !");
        const char saved = 's';
        if (!told && write(news_pipe[1], &saved, 1) != 1) {
            _exit(92);
        }
        _exit(result != -2 ? 93 : notice ? 1 : 0);
    }
    std::strcpy(pupil().student_name, "Alice");
    files_use_calls(nullptr, write_after_bruno);
    scripted_key_at(after_output_us, ' ');
    output(sheet_save);
    files_use_calls(nullptr, nullptr);
    int status = -1;
    ASSERT_EQ(waitpid(bruno, &status, 0), bruno);
    for (int fd : {go_pipe[0], go_pipe[1], news_pipe[0], news_pipe[1]}) {
        close(fd);
    }
    EXPECT_EQ(row(12, 29, 22), cp437("Problèmes d'Écriture !")) << "Alice is told";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "Bruno's save went through without a notice (status " << status << ")";
    const std::string after = read_file("KORVANE.SCR");
    ASSERT_EQ(after.substr(0, before.size()), before);
    const std::string added = after.substr(before.size());
    EXPECT_EQ(split(added, "\r\n\r").size(), 18u) << "one whole sheet after the earlier one";
    EXPECT_NE(added.find("\tNom: Bruno"), std::string::npos) << added;
    EXPECT_EQ(added.find("Alice"), std::string::npos) << added;
}

TEST_F(ScoreSheet, SaveWaitsForTheFileWithItsNoticeUpAndEscapeGivesUp) {
    // Another program holds the file (its save under way): this one waits, "Sauvegarde de la
    // Fiche" still up, its other keys dropped, until Escape gives up with nothing written.
    finished_test();
    write_file("KORVANE.SCR", "earlier");
    const HeldByAnotherProgram other(path("KORVANE.SCR"));
    ASSERT_TRUE(other.holding());
    int waits_seen = 0;
    scripted_set_wait_hook([&] {
        if (scripted_now_us() > 1100000 && row(12, 29, 22) == cp437("Sauvegarde de la Fiche")) {
            ++waits_seen;
        }
    });
    scripted_key_at(5000000, 'x');
    scripted_key_at(after_output_us + 5000000, 27);
    EXPECT_EQ(output(sheet_save), -2);
    EXPECT_GT(waits_seen, 100) << "seconds of waiting, the notice up";
    EXPECT_EQ(scripted_now_us() / 1000000, (after_output_us + 5000000) / 1000000)
        << "until the Escape";
    EXPECT_EQ(scripted_keys_left(), 0);
    EXPECT_NE(row(12, 29, 22), cp437("Problèmes d'Écriture !")) << "no writing notice";
    EXPECT_EQ(read_file("KORVANE.SCR"), "earlier");
}

// The same on a real file system of a few pages that is full: mounted here when the tests run
// as root (as in CI), skipped otherwise.
class ScoreSheetOnFullDisk : public ScoreSheet {
  protected:
    void SetUp() override {
        ScoreSheet::SetUp();
        disk_ = path("DISK");
        std::filesystem::create_directory(disk_);
        if (geteuid() != 0 || mount("korvane-test", disk_.c_str(), "tmpfs", 0, "size=32k") != 0) {
            GTEST_SKIP() << "a small tmpfs cannot be mounted here (needs root): the full-disk "
                            "case is covered by the injected failures only";
        }
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) {
            umount(disk_.c_str());
        }
        ScoreSheet::TearDown();
    }
    // Fills what is left of the disk; true when it really is full.
    bool fill_disk() const {
        std::FILE* filler = std::fopen((disk_ + "/FILLER").c_str(), "wb");
        if (filler == nullptr) {
            return false;
        }
        std::setvbuf(filler, nullptr, _IONBF, 0);
        const char page[4096] = {};
        while (std::fwrite(page, 1, sizeof page, filler) == sizeof page) {
        }
        const bool full = errno == ENOSPC;
        std::fclose(filler);
        return full;
    }

    std::string disk_;
    bool mounted_ = false;
};

TEST_F(ScoreSheetOnFullDisk, FailedSaveLeavesTheFileAsItWas) {
    finished_test();
    // 46 bytes short of a whole page: the disk takes the start of the sheet, then is full.
    const std::string before(4096 - 46, 'x');
    {
        std::ofstream out(disk_ + "/OLD.SCR", std::ios::binary);
        out << before;
    }
    ASSERT_TRUE(fill_disk());
    for (const char* name : {"DISK/OLD.SCR", "DISK/NEW.SCR"}) {
        scripted_reset();
        std::strcpy(pupil().sheet_file_name, name);
        scripted_key_at(after_output_us, ' ');
        output(sheet_save);
        const bool existed = std::string(name) == "DISK/OLD.SCR";
        expect_failed_save(name, existed, before, path(name));
    }
}

} // namespace
