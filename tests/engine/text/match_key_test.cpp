// Key values on a US layout and the modifier conditions of match_key.
#include "engine/text/match_key.h"

#include <gtest/gtest.h>

namespace {

// Bits of the modifiers argument. The control bit has the same value in the flags: 0xE204 is
// 0xE200 with 0x0004 added, and lets the A key give 97 although control is held.
constexpr uint16_t shift = 0x0001, control = 0x0004, caps = 0x0080, num_lock = 0x0040;

struct KeyCase {
    const char* name;
    uint32_t code;
    uint16_t modifiers;
    uint16_t wanted;
    uint16_t flags;
    // Zero means no match. A key without a character gives its code in the high byte: F1 is code
    // 59, or 0x3B, so 0x3B00.
    uint16_t expected;
};

class MatchKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MatchKey, GivesTheKeyValue) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(match_key(c.code, c.modifiers, c.wanted, c.flags), c.expected);
}

// Caps lock and shift cancel out for letters, hence 97 for both together. A wanted value is
// matched without regard to case, and the result is the typed character: wanting 83 gives 115.
INSTANTIATE_TEST_SUITE_P(
    Table, MatchKey,
    ::testing::Values(
        KeyCase{"CapsLockA", 30, caps, 0, 0xE200, 65}, KeyCase{"CapsLockShiftA", 30, caps | shift, 0, 0xE200, 97},
        KeyCase{"ShiftA", 30, shift, 0, 0xE200, 65}, KeyCase{"PlainA", 30, 0, 0, 0xE200, 97},
        KeyCase{"ShiftOne", 2, shift, 0, 0xE200, 33}, KeyCase{"CapsLockLeavesDigits", 2, caps, 0, 0xE200, 49},
        KeyCase{"ControlGivesNothing", 30, control, 0, 0xE200, 0},
        KeyCase{"ControlFlagSetGivesTheKey", 30, control, 0, 0xE204, 97}, KeyCase{"Keypad7", 71, 0, 0, 0xE200, 55},
        KeyCase{"Keypad7NumLock", 71, num_lock, 0, 0xE200, 55}, KeyCase{"KeypadEnter", 156, 0, 0, 0xE200, 13},
        KeyCase{"F1", 59, 0, 0, 0xE200, 0x3B00}, KeyCase{"Delete", 211, shift, 0, 0xE200, 0x5300},
        KeyCase{"ControlSMatchesCapitalS", 31, control, 83, 0x0104, 115},
        KeyCase{"ControlSWithoutControl", 31, 0, 83, 0x0104, 0},
        KeyCase{"OtherLetterDoesNotMatch", 32, control, 83, 0x0104, 0},
        KeyCase{"KeypadKeyNeedsKeypadFlag", 71, 0, 55, 0x0000, 0}, KeyCase{"WantedShiftedValue", 2, 0, 33, 0xE200, 49},
        KeyCase{"CodeZero", 0, 0, 0, 0xE200, 0}, KeyCase{"Code212", 212, 0, 0, 0xE200, 0},
        KeyCase{"ShiftKeyItself", 42, 0, 0, 0xE200, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

} // namespace
