// The record card screen: its fields, its keys and its redraws.
#include "console/cells.h"
#include "console/display_mode.h"
#include "console/shapes.h"
#include "korvane_version.h"
#include "platform/video.h"
#include "record_card/record_card.h"
#include "shell/main_menu.h"
#include "shell/start_up.h"
#include "support/scenario.h"
#include "ui/data_files.h"
#include "ui/key_bars.h"
#include "ui/pupil.h"
#include "ui/title_screen.h"

#include <cstring>
#include <string>

namespace {

// Converts the text to code page 437 before splitting it, so an accented letter is one key: "Zoé"
// gives three keys, not its four UTF-8 bytes.
void type_text(const char* utf8) {
    const std::string bytes = cp437(utf8);
    for (char byte : bytes) {
        // The cast keeps bytes above 127 positive where char is signed; é, 130 in code page 437,
        // would otherwise arrive as a negative key.
        scripted_key(static_cast<unsigned char>(byte));
    }
}

// Tests queue their keys before calling open_card, which comes back only when the run is over;
// what they read afterwards is the screen the card left.
class RecordCard : public Scenario {
  protected:
    // The card over the main menu's screen, as the menu opens it.
    int open_card() {
        // Stays 99 if the run ends before record_card returns, so a test that expects 0 fails
        // then.
        int result = 99;
        status = on_screen([&] {
            read_today();
            draw_backdrop();
            draw_title_screen(title_main_menu);
            result = record_card();
        });
        return result;
    }
    // What on_screen returned, kept apart from the card's own result: the tests expect -2 here and
    // 0 from record_card.
    int status = 0;
};

constexpr int f5 = extended_key(scan_f5);
constexpr int f6 = extended_key(scan_f6);
// The scan codes of the function keys follow one another, so F7 and F8 are counted from F6.
constexpr int f7 = extended_key(scan_f6 + 1);
constexpr int f8 = extended_key(scan_f6 + 2);

TEST_F(RecordCard, OpensWithItsFieldsAndBars) {
    type_keys({27});
    EXPECT_EQ(open_card(), 0);
    EXPECT_EQ(status, -2) << "the card returned to its caller";
    // The label takes 9 cells, so the file name starts at column 29 + 9 = 38 and has 13 cells,
    // unused ones blank.
    EXPECT_EQ(row(12, 29, 22), "Fichier: KORVANE.SCR  ");
    EXPECT_EQ(scripted_attr(12, 29), attr_text());
    EXPECT_EQ(scripted_attr(12, 38), attr_frame());
    EXPECT_EQ(row(18, 9, 16), "Nom:            ");
    EXPECT_EQ(row(18, 55, 16), cp437("Prénom:         "));
    EXPECT_EQ(row(6, 9, 16), "KORVANE  V. " KORVANE_DISPLAY_VERSION);
    EXPECT_EQ(row(6, 61, 10), "05/03/1995");
    EXPECT_EQ(row(24, 7, 5), " Nom ");
    EXPECT_EQ(row(24, 37, 9), " Fichier ");
    EXPECT_EQ(row(24, 51, 10), cp437(" Écriture "));
    EXPECT_EQ(row(24, 68, 10), "Impression");
    EXPECT_EQ(row(0, 7, 6), " Aide ");
    EXPECT_EQ(scripted_attr(0, 7), attr_select()) << "the selection starts on F1";
}

TEST_F(RecordCard, LeaveKeys) {
    // The third way walks the bar: the selection starts on F1, and four Rights bring it to the
    // entry that Enter performs to leave.
    const std::vector<std::vector<int>> ways = {{27},
                                                {f5},
                                                {extended_key(scan_right), extended_key(scan_right),
                                                 extended_key(scan_right), extended_key(scan_right),
                                                 13}};
    for (const std::vector<int>& keys : ways) {
        // The framework has already called SetUp once and will call TearDown at the end, so
        // tearing down first keeps the calls paired and gives each case a fresh scenario.
        TearDown();
        SetUp();
        type_keys(keys);
        EXPECT_EQ(open_card(), 0);
        EXPECT_EQ(status, -2);
        EXPECT_EQ(scripted_keys_left(), 0);
    }
}

TEST_F(RecordCard, EachFieldIsEditedInItsBox) {
    struct Case {
        int key;
        const char* name;
        // Points into pupil() and is taken before the loop's SetUp calls, so the test relies on
        // that storage staying in place.
        const char* field;
        int row;
        int column;
        const char* typed;
    };
    // Each typed text fills its field exactly (11, 8 and 13 characters), so the cell after it
    // shows whether anything spills over.
    const Case cases[] = {
        {f6, "Nom", pupil().student_name, 18, 14, "ABCDEFGHIJK"},
        {f7, "Prénom", pupil().student_first_name, 18, 63, "ABCDEFGH"},
        {f8, "Fichier", pupil().sheet_file_name, 12, 38, "ABCDEFGHIJKLM"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        std::string top_row;
        std::string bottom_row;
        int cursor_row = -1;
        int cursor_column = -1;
        int cursor_shape = -1;
        // The Tab after Home is refused: its buzz lets the test look at the screen mid-edit.
        scripted_set_wait_hook([&] {
            // Only the first wait with the edit's top line up is recorded; a later one would find
            // the cursor moved by the typing.
            if (top_row.empty() && row(0).find("Annuler") != std::string::npos) {
                top_row = row(0);
                bottom_row = row(24);
                cursor_row = scripted_cursor_row();
                cursor_column = scripted_cursor_column();
                cursor_shape = scripted_cursor_shape();
            }
        });
        // The Space answers the refused Tab and does not enter the field, as the exact comparison
        // below shows.
        type_keys({c.key, 9, ' '});
        scripted_text(c.typed);
        // Enter keeps the edit, then Escape closes the card.
        type_keys({13, 27});
        open_card();
        const int width = static_cast<int>(std::strlen(c.typed));
        const std::string prompt = cp437("Saisir le ") + cp437(c.name) + "  F1 Aide";
        EXPECT_EQ(std::string(c.field), c.typed) << c.name;
        EXPECT_EQ(row(c.row, c.column, width), c.typed) << c.name;
        EXPECT_EQ(row(c.row, c.column + width, 1), " ") << c.name << ": fits its box";
        EXPECT_EQ(scripted_attr(c.row, c.column + width), attr_frame()) << c.name;
        // Centred in 80 columns: the text has 32 characters, and (80 - 32) / 2 = 24. In code page
        // 437 a position in the string is also a screen column.
        EXPECT_EQ(top_row.find(cp437("Appuyer sur Échappe pour Annuler")), 24u) << c.name;
        // The half length is rounded down: the 22 characters for "Nom" start at 40 - 11 = 29, the
        // 25 for "Prénom" at 40 - 12 = 28.
        EXPECT_EQ(bottom_row.find(prompt), static_cast<size_t>(40 - prompt.size() / 2)) << c.name;
        EXPECT_EQ(cursor_row, c.row) << c.name;
        EXPECT_EQ(cursor_column, c.column) << c.name;
        EXPECT_EQ(cursor_shape, cursor_underline) << c.name;
        EXPECT_EQ(row(0, 7, 6), " Aide ") << c.name << ": the bars come back";
        EXPECT_EQ(row(24, 7, 5), " Nom ") << c.name;
        EXPECT_EQ(scripted_cursor_shape(), cursor_hidden);
    }
}

TEST_F(RecordCard, EscapeGivesTheFieldBackItsText) {
    std::strcpy(pupil().student_name, "DUPONT");
    type_keys({f6, 'X', 'Y', extended_key(scan_delete), 27});
    // F5 inside a field drops the edit as Escape does and leaves the card open, since the F7
    // queued next still opens its field.
    type_keys({f8, extended_key(scan_delete), extended_key(scan_delete), f5});
    type_keys({f7, 'A', 13});
    type_keys({27});
    open_card();
    // Seven bytes take in the terminator, so a name given back padded with blanks would fail.
    EXPECT_EQ(std::string(pupil().student_name, 7), std::string("DUPONT\0", 7));
    EXPECT_EQ(std::string(pupil().sheet_file_name), "KORVANE.SCR");
    // A kept edit is stored padded to the field's width, here one letter and seven blanks.
    EXPECT_EQ(std::string(pupil().student_first_name), "A       ") << "Enter keeps the edit";
    EXPECT_EQ(row(18, 14, 11), "DUPONT     ");
    EXPECT_EQ(row(12, 38, 13), "KORVANE.SCR  ");
}

TEST_F(RecordCard, EnterPerformsTheSelectedEntryAndTheSelectionSurvivesRedraws) {
    // Down goes from F1 in the top bar to "Nom" in the bottom one; the two Rights queued below go
    // on to "Fichier".
    type_keys({extended_key(scan_down), 13});
    type_text("Zoé");
    type_keys({13, extended_key(scan_right), extended_key(scan_right), 13, 'Q', 13, 27});
    open_card();
    EXPECT_EQ(std::string(pupil().student_name), cp437("Zoé        "));
    // The field opens with the cursor on its first cell and typing inserts: Q pushes the 11
    // characters right, and one blank fills the 13.
    EXPECT_EQ(std::string(pupil().sheet_file_name), "QKORVANE.SCR ");
    EXPECT_EQ(scripted_attr(24, 37), attr_select()) << "F8 stays selected after the redraw";
    EXPECT_EQ(scripted_attr(24, 7), attr_text());
}

TEST_F(RecordCard, RefusedKeysShowTheCardsHelp) {
    std::strcpy(data_files().help_lines[45], "Aide de la fiche");
    int help_boxes = 0;
    // Adds one for each wait that finds the help text on row 5, so the total is right only if a
    // box waits once.
    scripted_set_wait_hook(
        [&] { help_boxes += row(5).find("Aide de la fiche") != std::string::npos; });
    // Keys go in pairs, one that brings up the help and a Space that closes it; the first Space is
    // itself a refused key.
    type_keys({' ', ' ', extended_key(scan_insert), ' ', extended_key(scan_delete), ' ', 'x', ' ',
               extended_key(scan_f1), ' ', 27});
    open_card();
    EXPECT_EQ(help_boxes, 5) << "four refused keys and F1, each closed by its Space";
    EXPECT_EQ(scripted_keys_left(), 0);
    EXPECT_EQ(row(12, 29, 22), "Fichier: KORVANE.SCR  ") << "the help boxes are gone";
}

TEST_F(RecordCard, ColoursAndLcdRedrawTheCard) {
    type_keys({extended_key(scan_f3), 'L', 27});
    open_card();
    EXPECT_EQ(ui_mode(), 1);
    // Pins the palette first; the next check compares with attr_frame() as it is now and could not
    // alone tell that the mode had changed.
    EXPECT_EQ(attr_frame(), lcd_frame_attribute);
    EXPECT_EQ(scripted_attr(12, 38), attr_frame()) << "the file line is drawn in the new palette";
    EXPECT_EQ(scripted_attr(12, 29), attr_text());
    EXPECT_EQ(scripted_attr(18, 9), attr_text());
}

// The class's score-sheet file, where a teacher's settings give one: the card shows it, and F8
// (or Enter on its entry) says whose it is instead of opening the field.
TEST_F(RecordCard, TheClassFileIsShownAndNotThePupilsToChange) {
    use_class_settings("fichier = 4B.SCR\n");
    // Must run before the card opens: it puts the settings' file name in the pupil's field, which
    // the card then shows.
    scripted_run([] { take_class_sheet_file(); });
    const std::string notice = cp437("Fichier de la Classe !");
    bool noticed = false;
    bool prompted = false;
    scripted_set_wait_hook([&] {
        // Both rows must match in the same wait, so a notice shown without its request for Space
        // does not count.
        if (row(12, 29, 22) == notice && row(24).find("Barre d'Espacement") != std::string::npos) {
            noticed = true;
            EXPECT_EQ(scripted_attr(12, 29), attr_alert());
        }
        prompted = prompted || row(24).find("Saisir") != std::string::npos;
    });
    // F8 and its Space, the walk to the same entry with Enter and Space, then a refused X and its
    // Space; Escape leaves.
    type_keys({f8, ' ', extended_key(scan_down), extended_key(scan_right), extended_key(scan_right),
               13, ' ', 'X', ' ', 27});
    open_card();
    EXPECT_EQ(status, -2);
    EXPECT_EQ(scripted_keys_left(), 0);
    EXPECT_TRUE(noticed) << "the notice waits for Space";
    EXPECT_FALSE(prompted) << "the field never opened";
    EXPECT_EQ(std::string(pupil().sheet_file_name), "4B.SCR");
    EXPECT_EQ(row(12, 29, 22), "Fichier: 4B.SCR       ");
    int buzzes = 0;
    for (const SpeakerEvent& event : scripted_speaker()) {
        buzzes += event.frequency == 41;
    }
    EXPECT_EQ(buzzes, 3) << "F8, Enter on the entry, and the refused X";
}

TEST_F(RecordCard, NewNameShowsOnTheMainMenu) {
    // Once the keys are used up the menu would wait for ever; the limit of three virtual seconds
    // ends the run, hence the -1 below.
    scripted_set_idle_limit_us(3000000);
    scripted_key(' '); // the About box at start-up
    // The first key, F8, is for the main menu and opens the card; F6 is then the card's own key
    // for the name.
    type_keys({extended_key(scan_f6 + 2), f6});
    type_text("Dupré");
    type_keys({13, f7});
    type_text("Léa");
    type_keys({13, f5});
    EXPECT_EQ(run_program({"c"}), -1) << "the menu waits for more keys";
    EXPECT_EQ(row(18, 14, 11), cp437("Dupré      "));
    EXPECT_EQ(row(18, 63, 8), cp437("Léa     "));
    EXPECT_EQ(row(24, 7, 7), " Guide ") << "back on the main menu";
    EXPECT_EQ(row(12, 29, 22).find("Fichier"), std::string::npos) << "the menu redrew itself";
}

} // namespace
