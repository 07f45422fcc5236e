// Clicks and wheel turns: the zones that the screens declare, and what a pointer event then
// types. The table itself first, then the screens through the scripted backend's pointer.
#include "console/display_mode.h"
#include "console/shapes.h"
#include "platform/click_zones.h"
#include "platform/keyboard.h"
#include "quiz/question.h"
#include "quiz/test_run.h"
#include "quiz_support.h"
#include "reading/viewer.h"
#include "support/scenario.h"
#include "ui/data_files.h"
#include "ui/key_bars.h"
#include "ui/title_screen.h"

#include <cstring>

namespace {

TEST(ClickZones, TheLastZoneDeclaredAtACellWinsForItsAction) {
    click_zones_clear();
    click_zone_add(2, 10, 4, 20, 'a');
    click_zone_add(3, 15, 3, 30, extended_key(scan_f5));
    click_zone_add(0, 0, 24, 79, extended_key(scan_delete), pointer_wheel_down);
    struct Case {
        int row, column;
        PointerAction action;
        int key;
    };
    const Case cases[] = {
        {2, 10, pointer_press, 'a'},
        {4, 20, pointer_press, 'a'},
        {3, 15, pointer_press, extended_key(scan_f5)},
        {3, 30, pointer_press, extended_key(scan_f5)},
        {1, 10, pointer_press, -1},
        {5, 20, pointer_press, -1},
        {2, 21, pointer_press, -1},
        {2, 10, pointer_wheel_up, -1},
        {2, 10, pointer_wheel_down, extended_key(scan_delete)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(click_zone_key(c.row, c.column, c.action), c.key) << c.row << "," << c.column;
    }
    click_zones_clear();
    EXPECT_EQ(click_zone_key(2, 10, pointer_press), -1);
}

TEST(ClickZones, AZonePastTheLimitIsDropped) {
    click_zones_clear();
    for (int i = 0; i < click_zone_limit + 1; ++i) {
        click_zone_add(0, i, 0, i, 'a' + i % 26);
    }
    EXPECT_EQ(click_zone_key(0, click_zone_limit - 1, pointer_press),
              'a' + (click_zone_limit - 1) % 26);
    EXPECT_EQ(click_zone_key(0, click_zone_limit, pointer_press), -1);
    click_zones_clear();
}

class Pointer : public Scenario {};

// A click on the bars of a bar screen types that entry's function key; a click beside them,
// on the backdrop or with the wheel types nothing (the Escape after it then leaves the pass).
TEST_F(Pointer, BarEntriesAreTheirFunctionKeys) {
    static constexpr BarScreen menu = {labels_main_menu, help_main_menu, {}, nullptr};
    struct Case {
        int row, column;
        PointerAction action;
        int key;
    };
    const Case cases[] = {
        {0, 3, pointer_press, -1},
        {0, 4, pointer_press, extended_key(scan_f1)},
        {0, 18, pointer_press, extended_key(scan_f1)},
        {0, 19, pointer_press, extended_key(scan_f2)},
        {0, 40, pointer_press, extended_key(scan_f3)},
        {0, 63, pointer_press, extended_key(scan_f4)},
        {0, 79, pointer_press, extended_key(scan_f5)},
        {24, 4, pointer_press, extended_key(scan_f6)},
        {24, 17, pointer_press, extended_key(scan_f6)},
        {24, 18, pointer_press, extended_key(scan_f6 + 1)},
        {24, 47, pointer_press, extended_key(scan_f6 + 2)},
        {24, 48, pointer_press, extended_key(scan_f6 + 3)},
        {24, 79, pointer_press, extended_key(scan_f10)},
        {12, 40, pointer_press, -1},
        {12, 40, pointer_wheel_down, -1},
        {0, 40, pointer_wheel_up, -1},
    };
    for (const Case& c : cases) {
        scripted_reset();
        scripted_pointer(c.row, c.column, c.action);
        scripted_key(key_escape);
        BarSelection selection = {top_bar, 0};
        on_screen([&] {
            apply_palette();
            run_key_scheme(&menu, &selection);
        });
        EXPECT_EQ(scripted_last_pointer_key(), c.key) << c.row << "," << c.column;
    }
}

// Outside the scheme's wait for its key the bars are not on show, and no click types a key.
TEST_F(Pointer, NoZoneOnceTheSchemeHasItsKey) {
    static constexpr BarScreen menu = {labels_main_menu, help_main_menu, {}, nullptr};
    type_keys({extended_key(scan_f6)});
    BarSelection selection = {top_bar, 0};
    on_screen([&] { run_key_scheme(&menu, &selection); });
    EXPECT_EQ(click_zone_key(24, 4, pointer_press), -1);
    EXPECT_EQ(click_zone_key(0, 4, pointer_press), -1);
}

class QuestionPointer : public Scenario {
  protected:
    void SetUp() override {
        Scenario::SetUp();
        fill_fixture_lesson();
        for (int p = 0; p <= 150; ++p) {
            test_state().question_order[p] = p;
        }
        test_state().test_subject = 3;
        test_state().question_count = 75;
        test_state().current_question = 5;
    }
};

// A click on an answer row, from its digit to the box's right edge, answers with that row.
TEST_F(QuestionPointer, AnswerRowsAreTheirDigits) {
    struct Case {
        int row, column;
        int key;
    };
    const Case cases[] = {{11, 26, '1'}, {12, 40, '2'}, {13, 54, '3'}, {13, 55, -1},
                          {10, 30, -1},  {14, 30, -1},  {11, 25, -1}};
    for (const Case& c : cases) {
        scripted_reset();
        scripted_pointer(c.row, c.column);
        // Ins ends the question when the click typed nothing.
        scripted_extended(scan_insert);
        int result = 0;
        on_screen([&] {
            draw_backdrop();
            draw_title_screen(title_test);
            result = ask_question();
        });
        EXPECT_EQ(scripted_last_pointer_key(), c.key) << c.row << "," << c.column;
        if (c.key < 0) {
            EXPECT_EQ(result, result_insert);
        } else {
            const bool right = c.key - '1' == question_on_screen().right_slot;
            EXPECT_EQ(result, right ? result_right : result_wrong) << c.row << "," << c.column;
        }
    }
}

// The wheel anywhere on the viewer turns its pages: down to the next, up to the previous.
TEST_F(Pointer, TheWheelTurnsTheViewersPages) {
    scripted_pointer(12, 40, pointer_wheel_down);
    scripted_pointer(3, 2, pointer_wheel_down);
    scripted_pointer(20, 70, pointer_wheel_up);
    on_screen([] {
        verify_data_files();
        view_pages(lesson_document);
    });
    EXPECT_EQ(scripted_last_pointer_key(), extended_key(scan_insert));
    EXPECT_EQ(row(5, 50, 15), "Page:  2 sur 15") << screen_dump();
}

} // namespace
