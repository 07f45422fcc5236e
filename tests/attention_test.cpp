// Where each screen puts the pupil's attention, as a backend sees it whenever the program
// waits: the selected bar entry, a prompt and what goes with it, a question and its answers, a
// notice, a field, a page, the score line; and a help page gives it back as it found it.
#include "platform/attention.h"
#include "support/scenario.h"
#include "ui/key_bars.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kind_names[] = {"none",   "selection", "question", "notice", "prompt",
                                  "yes_no", "field",     "page",     "score",  "option"};

std::string describe(const Attention& a) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %d,%d+%d", kind_names[a.kind], a.row, a.column, a.width);
    std::string out = text;
    if (a.also_bottom >= a.also_top) {
        std::snprintf(text, sizeof text, " with %d,%d-%d,%d", a.also_top, a.also_left,
                      a.also_bottom, a.also_right);
        out += text;
    }
    if (a.heading_bottom >= a.heading_top) {
        std::snprintf(text, sizeof text, " named by %d,%d-%d,%d", a.heading_top, a.heading_left,
                      a.heading_bottom, a.heading_right);
        out += text;
    }
    return out;
}

// The attention each time it is found moved at one of the program's waits, described, with
// the text of the cells it names.
class AttentionLog {
  public:
    AttentionLog() {
        scripted_set_wait_hook([this] {
            if (attention_changes() == seen_) {
                return;
            }
            seen_ = attention_changes();
            const Attention a = attention_now();
            entries_.push_back(describe(a));
            texts_.push_back(a.width > 0 ? scripted_row(a.row, a.column, a.width) : "");
            std::string heading;
            for (int r = a.heading_top; r <= a.heading_bottom; ++r) {
                heading += scripted_row(r, a.heading_left, a.heading_right - a.heading_left + 1);
            }
            headings_.push_back(heading);
        });
    }
    ~AttentionLog() { scripted_set_wait_hook(nullptr); }
    const std::vector<std::string>& entries() const { return entries_; }
    const std::vector<std::string>& texts() const { return texts_; }

    // The entries expected, in this order, each one after the one before (others may come
    // between them).
    void expect_in_order(const std::vector<std::string>& expected) const {
        size_t at = 0;
        for (const std::string& want : expected) {
            while (at < entries_.size() && entries_[at] != want) {
                ++at;
            }
            ASSERT_LT(at, entries_.size()) << "missing, or out of order: " << want << "\n" << all();
            ++at;
        }
    }
    // The text under the first entry that is exactly this one.
    std::string text_of(const std::string& entry) const {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i] == entry) {
                return texts_[i];
            }
        }
        return "(not seen)";
    }
    // The cells that name the screen, of the first entry that is exactly this one.
    std::string heading_of(const std::string& entry) const {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i] == entry) {
                return headings_[i];
            }
        }
        return "(not seen)";
    }
    std::string all() const {
        std::string out;
        for (size_t i = 0; i < entries_.size(); ++i) {
            out += entries_[i] + "  [" + texts_[i] + "]\n";
        }
        return out;
    }

  private:
    unsigned seen_ = ~0u;
    std::vector<std::string> entries_;
    std::vector<std::string> texts_;
    std::vector<std::string> headings_;
};

using Attend = Scenario;

constexpr int f7 = extended_key(scan_f6 + 1);
constexpr int f8 = extended_key(scan_f6 + 2);
constexpr int f9 = extended_key(scan_f6 + 3);

// The instruction of each prompt on the bottom row, as it stands centred there.
const char* const space_prompt = " with 24,24-24,56";
const char* const yes_no_prompt = " with 24,10-24,70";

TEST_F(Attend, BarsHelpAndTheQuitQuestion) {
    AttentionLog log;
    type_keys({' ', extended_key(scan_right), extended_key(scan_left), extended_key(scan_left),
               extended_key(scan_f1), ' ', extended_key(scan_up), 27, 'N', 27, 'O'});
    run_program({"c"});
    const std::string about = "prompt 5,32+16 with 5,6-19,73";
    const std::string menu = " named by 6,0-6,79"; // the title and date line
    log.expect_in_order({
        about,
        "selection 0,8+4" + menu,                       // " Aide ", after the menu's title
        "selection 0,23+5",                             // " Bruit "
        "selection 0,8+4",                              //
        "selection 24,68+5",                            // "∙ Score ": from its letters
        "prompt 5,33+14 with 5,6-19,73",                // help page 0: its title
        "selection 24,68+5",                            // given back as it was
        "selection 0,68+6",                             // " Retour "
        std::string("yes_no 12,29+22") + yes_no_prompt, // "Retourner au Système ?"
        "selection 0,68+6" + menu,                      // N: the menu as it was
        std::string("yes_no 12,29+22") + yes_no_prompt,
    });
    EXPECT_EQ(log.heading_of("selection 0,8+4" + menu).substr(9, 16), "KORVANE  V. 1.00");
    EXPECT_NE(log.heading_of("selection 0,8+4" + menu).find("Date: 05/03/1995"), std::string::npos);
    EXPECT_EQ(log.text_of(about), "KORVANE  V. 1.00");
    EXPECT_EQ(log.text_of("prompt 5,33+14 with 5,6-19,73"), "MENU PRINCIPAL");
    EXPECT_EQ(log.text_of("selection 24,68+5"), "Score");
    EXPECT_EQ(log.text_of("selection 0,68+6"), "Retour");
    EXPECT_EQ(log.text_of(std::string("yes_no 12,29+22") + yes_no_prompt),
              cp437("Retourner au Système ?"));
}

TEST_F(Attend, ViewerCardAndNoScore) {
    AttentionLog log;
    type_keys({' ',
               extended_key(scan_f6),
               ' ',
               extended_key(scan_right),
               27, // the Guide
               f7,
               extended_key(scan_f5), // the Lesson
               f8,
               extended_key(scan_f6),
               'D',
               13,
               f7,
               27,
               f8,
               13, // the card
               f9,
               ' ',
               extended_key(scan_f5), //
               extended_key(scan_f10),
               ' ',
               extended_key(scan_ctrl_end)}); // the Score screen
    run_program({"c"});
    const std::string no_score = std::string("notice 12,29+22") + space_prompt;
    const std::string menu = "selection 0,8+4 named by 6,0-6,79";    // after the title line
    const std::string card = "selection 0,8+4 named by 12,29-12,50"; // after the file line
    log.expect_in_order({
        menu,
        "page 9,9+62 with 5,8-20,71",  // the Guide's first line, its page around it
        "page 9,9+62 with 5,8-20,71",  // Space: the page turned
        "selection 0,23+5",            // a move on the viewer's bar
        menu,                          // the menu again
        "page 11,9+62 with 5,8-20,71", // the Lesson's first entry, under its header
        menu,
        card,             // the card
        "field 18,14+11", // Nom
        card,
        "field 18,63+8", // Prénom
        card,
        "field 12,38+13", // Fichier
        card,
        no_score, // F9 without a score
        card,
        menu,     // the menu
        no_score, // F10 without a score
    });
    EXPECT_EQ(log.heading_of(card), cp437("Fichier: KORVANE.SCR  "));
    EXPECT_EQ(log.text_of("field 12,38+13"), "KORVANE.SCR  ");
    EXPECT_EQ(log.text_of(no_score), cp437("Aucun Score Effectué !"));
}

TEST_F(Attend, ATestFromItsChoicesToItsScore) {
    AttentionLog log;
    // Subject and length, Escape to cut the shuffle short, then the first question: its
    // progress (F6, F10), an answer, the abandon question refused, Del, and the score.
    scripted_key(' ');
    type_keys({f9});
    scripted_extended(scan_down);
    scripted_extended(scan_up);
    scripted_key('1');
    scripted_key('1');
    scripted_key(27);
    type_keys({extended_key(scan_f6), ' ', extended_key(scan_f10), ' ', '2', 27, 'N',
               extended_key(scan_delete), ' ', ' ', extended_key(scan_ctrl_end)});
    run_program({"c"});
    const std::string question = "question 6,";
    log.expect_in_order({
        "option 12,34+15 with 11,30-13,49", // " Les Pseudonymes"
        "option 13,34+14 with 11,30-13,49", // " Les Vrais Noms "
        "option 12,34+15 with 11,30-13,49",
        "option 12,35+12 with 11,30-13,49", // "∙ 75 Questions ": from its digits
        "notice 12,31+20",                  // "Mélange des Noms ..."
    });
    // The question's sentence, centred on row 6, with the answer box.
    std::string asked;
    for (const std::string& entry : log.entries()) {
        if (entry.rfind(question, 0) == 0) {
            asked = entry;
            break;
        }
    }
    ASSERT_NE(asked, "") << log.all();
    EXPECT_NE(asked.find(" with 11,26-13,54"), std::string::npos) << asked;
    const std::string sentence = log.text_of(asked);
    EXPECT_EQ(sentence.rfind("Le Pseudonyme d", 0), 0u) << sentence;
    EXPECT_EQ(sentence.back(), ':') << sentence;
    log.expect_in_order({
        asked,
        std::string("notice 18,16+9") + space_prompt, // "1 sur 75" over the name
        asked,
        std::string("notice 18,55+16") + space_prompt, // "Score:    Points"
        asked,
    });
    // The answer's notice, either verdict, then the next question; the abandon question.
    const auto& entries = log.entries();
    bool verdict = false;
    for (const std::string& entry : entries) {
        verdict = verdict || entry == "notice 12,33+15" || entry == "notice 12,33+16";
    }
    EXPECT_TRUE(verdict) << log.all();
    log.expect_in_order({
        std::string("yes_no 12,31+20") + yes_no_prompt, // "Abandonner ce Test ?"
        std::string("notice 12,30+21") + space_prompt,  // "Ce Test est Terminé !"
    });
    std::string scored;
    for (const std::string& entry : entries) {
        if (entry.rfind("score 12,", 0) == 0) {
            scored = entry;
        }
    }
    ASSERT_NE(scored, "") << log.all();
    EXPECT_NE(scored.find(space_prompt), std::string::npos) << scored;
    EXPECT_EQ(log.text_of(scored).rfind("Score: 1 points sur 75, ", 0) == 0 ||
                  log.text_of(scored).rfind("Score: 0 points sur 75, ", 0) == 0,
              true)
        << log.text_of(scored);
}

// Each answer's verdict reaches the screen before the next question covers it, even where its
// tone takes no time (pause factor 0 in a sound mode).
TEST_F(Attend, EveryVerdictIsShownWhateverThePause) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"c"}}) {
        TearDown();
        SetUp();
        AttentionLog log;
        // Pause factor 0 on the menu, then a test whose shuffle is one swap (its poll takes the
        // first of the keys after it), and answers.
        type_keys({' ', '0', f9, '1', '1', '2', '2', '3', '1', extended_key(scan_ctrl_end)});
        run_program(arguments);
        const std::string mode = arguments.empty() ? "a sound mode" : "a quiet mode";
        int questions = 0;
        bool verdict_since = false;
        for (const std::string& entry : log.entries()) {
            if (entry.rfind("question 6,", 0) == 0) {
                EXPECT_TRUE(questions == 0 || verdict_since)
                    << mode << ": no verdict before question " << questions + 1 << "\n"
                    << log.all();
                ++questions;
                verdict_since = false;
            }
            if (entry == "notice 12,33+15" || entry == "notice 12,33+16") {
                const std::string said = log.text_of(entry);
                EXPECT_TRUE(said == cp437("Bonne Réponse !") || said == cp437("Réponse Fausse !"))
                    << mode << ": " << said;
                verdict_since = true;
            }
        }
        EXPECT_GE(questions, 3) << mode << "\n" << log.all();
    }
}

} // namespace
