// The type-ahead that every backend puts its keys in: DOS bytes in the order typed, an extended
// key never split when the type-ahead fills, and Ctrl-Break emptying it.
#include "platform/keyboard.h"
#include "platform/type_ahead.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> taken() {
    std::vector<int> bytes;
    while (type_ahead_waiting()) {
        bytes.push_back(type_ahead_take());
    }
    return bytes;
}

TEST(TypeAhead, ExtendedKeysGoInWholeOrNotAtAll) {
    type_ahead_reset();
    type_ahead_put('a');
    type_ahead_put(extended_key(scan_f1));
    type_ahead_put(key_enter);
    EXPECT_EQ(taken(), (std::vector<int>{'a', 0, scan_f1, key_enter}));

    // One byte of room left: an extended key is dropped whole, an ordinary key still fits.
    int put = 0;
    for (; put < 63; ++put) {
        type_ahead_put('x');
    }
    type_ahead_put(extended_key(scan_up));
    type_ahead_put('y');
    type_ahead_put('z');
    const std::vector<int> bytes = taken();
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(bytes[62], 'x');
    EXPECT_EQ(bytes[63], 'y');
}

TEST(TypeAhead, CtrlBreakEmptiesItAndIsTakenOnce) {
    type_ahead_reset();
    type_ahead_put('a');
    type_ahead_put_break();
    type_ahead_put('b');
    EXPECT_TRUE(type_ahead_take_break());
    EXPECT_FALSE(type_ahead_take_break());
    EXPECT_EQ(taken(), (std::vector<int>{'b'}));
    EXPECT_FALSE(type_ahead_run_break_handler()) << "no handler set";
}

} // namespace
