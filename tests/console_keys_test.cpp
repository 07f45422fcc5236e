// Reading whole keys: an ordinary byte, or an extended key's two bytes as one key, with the
// menu loops' click between them.
#include "console/keys.h"
#include "platform/keyboard.h"
#include "support/scenario.h"

namespace {

class Keys : public Scenario {};

TEST_F(Keys, AnOrdinaryByteOrBothBytesOfAnExtendedKey) {
    type_keys({'a', extended_key(scan_f5), key_escape, extended_key(scan_ctrl_end)});
    Key keys[4] = {};
    on_screen([&] {
        for (Key& key : keys) {
            key = read_key();
        }
    });
    EXPECT_TRUE(keys[0].is('a'));
    EXPECT_FALSE(keys[0].extended());
    EXPECT_EQ(keys[0].number(), 'a');
    EXPECT_TRUE(keys[1].is_scan(scan_f5));
    EXPECT_FALSE(keys[1].is(0)) << "an extended key is no byte";
    EXPECT_EQ(keys[1].number(), extended_key(scan_f5));
    EXPECT_TRUE(keys[2].is(key_escape));
    EXPECT_FALSE(keys[2].is_scan(key_escape)) << "Escape is not the scan code 27";
    EXPECT_TRUE(keys[3].is_scan(scan_ctrl_end));
    EXPECT_EQ(scripted_keys_left(), 0);
}

// The click follows the first byte; an extended key's scan code is then already waiting, and
// cuts the click to one poll, while an ordinary key's click plays its whole length.
TEST_F(Keys, TheClickSoundsAfterTheFirstByte) {
    struct Case {
        int key;
        long long click_us;
    };
    const Case cases[] = {{'a', 100 * 5 * 200}, {extended_key(scan_f2), 200}};
    for (const Case& c : cases) {
        scripted_reset();
        type_keys({c.key});
        Key key = {};
        // The click sounds on after the key is read, until the next look at the keyboard (a
        // flush here); an extended key's second byte, waiting already, cuts it short.
        on_screen([&] {
            key = read_key(KeyClick::after_first_byte);
            keyboard_flush();
        });
        EXPECT_EQ(key.number(), c.key);
        ASSERT_EQ(scripted_speaker().size(), 2u) << c.key;
        EXPECT_GT(scripted_speaker()[0].frequency, 0);
        EXPECT_EQ(scripted_speaker()[1].at_us - scripted_speaker()[0].at_us, c.click_us) << c.key;
    }
}

} // namespace
