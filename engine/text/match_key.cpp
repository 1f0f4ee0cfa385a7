/*
 * Turns a key code into a character or function-key value and tests it against a wanted value. A
 * constant table built at start-up holds the values of each key, and match_key reads it without
 * changing any state. The call first checks the modifiers and the keypad, then works out the key's
 * value, then compares it with the wanted one in widening steps.
 */
#include "engine/text/match_key.h"

#include <initializer_list>

namespace {

// Letters alone have an identity that differs from plain ('Q' against 'q'), and match_key
// recognises letters by that difference. Codes without an assignment stay all zero and so match
// nothing.
struct KeyEntry {
    uint16_t identity = 0;
    uint16_t plain = 0;
    uint16_t shifted = 0;
    bool keypad = false;
};

struct KeyTable {
    KeyEntry keys[212];

    void same(int code, uint16_t value, bool keypad = false) { keys[code] = {value, value, value, keypad}; }
    // Relies on the scan codes of a keyboard row being consecutive: row 16 starts with 'Q', so 'W'
    // lands on 17. The row must be in upper case, as 32 is added for the plain value.
    void letters(int first, const char* row) {
        for (int i = 0; row[i]; ++i) {
            uint16_t upper = uint16_t(row[i]);
            keys[first + i] = {upper, uint16_t(upper + 32), upper, false};
        }
    }

    KeyTable() {
        letters(16, "QWERTYUIOP");
        letters(30, "ASDFGHJKL");
        letters(44, "ZXCVBNM");
        static const struct {
            int code;
            char plain, shifted;
        } characters[] = {{2, '1', '!'},   {3, '2', '@'},  {4, '3', '#'},   {5, '4', '$'},  {6, '5', '%'},
                          {7, '6', '^'},   {8, '7', '&'},  {9, '8', '*'},   {10, '9', '('}, {11, '0', ')'},
                          {12, '-', '_'},  {13, '=', '+'}, {26, '[', '{'},  {27, ']', '}'}, {39, ';', ':'},
                          {40, '\'', '"'}, {41, '`', '~'}, {43, '\\', '|'}, {51, ',', '<'}, {52, '.', '>'},
                          {53, '/', '?'}};
        for (const auto& c : characters)
            keys[c.code] = {uint16_t(c.plain), uint16_t(c.plain), uint16_t(c.shifted), false};
        same(1, 27);
        same(14, 8);
        same(15, 9);
        same(28, 13);
        same(57, 32);
        same(141, '=');
        same(145, '@');
        same(146, ':');
        same(147, '_');
        same(179, ',');
        // The keypad gives its characters whatever num lock says.
        same(55, '*', true);
        for (int i = 0; i < 3; ++i) {
            same(71 + i, uint16_t('7' + i), true);
            same(75 + i, uint16_t('4' + i), true);
            same(79 + i, uint16_t('1' + i), true);
        }
        same(74, '-', true);
        same(78, '+', true);
        same(82, '0', true);
        same(83, '.', true);
        same(156, 13, true);
        same(181, '/', true);
        // Function and navigation keys: their scan code in the high byte.
        for (int code = 59; code <= 68; ++code) same(code, uint16_t(code << 8));
        same(87, 0x5700);
        same(88, 0x5800);
        // Taking off 128 gives the scan code without its extended bit: 199 becomes 71 and the
        // value 0x4700, which cannot collide with a character.
        for (int code : {199, 200, 201, 203, 205, 207, 208, 209, 210, 211}) same(code, uint16_t((code - 128) << 8));
    }
};

const KeyTable key_table;

} // namespace

uint16_t match_key(uint32_t key_code, uint16_t modifiers, uint16_t wanted, uint16_t flags) {
    KeyEntry key = key_code >= 1 && key_code <= 211 ? key_table.keys[key_code] : KeyEntry{};
    bool shift = (modifiers & KEYMOD_SHIFT) != 0;
    bool control = (modifiers & KEYMOD_CONTROL) != 0;
    bool alt = (modifiers & KEYMOD_ALT) != 0;
    bool failed = false;
    // Without its ANY flag a modifier must be exactly as asked, so flags of 0 demand that shift,
    // control and alt are all up and that the key is off the keypad.
    if (!(flags & MATCH_ANY_SHIFT) && shift != ((flags & MATCH_SHIFT) != 0)) failed = true;
    if (!(flags & MATCH_ANY_CONTROL) && control != ((flags & MATCH_CONTROL) != 0)) failed = true;
    if (!(flags & MATCH_ANY_ALT) && alt != ((flags & MATCH_ALT) != 0)) failed = true;
    if (!(flags & MATCH_ANY_KEYPAD) && key.keypad != ((flags & MATCH_KEYPAD) != 0)) failed = true;

    uint16_t result = key.plain;
    if (flags & MATCH_SHIFT_CHANGES) {
        bool letter = key.plain != key.identity;
        // Caps lock reverses shift for letters: alone it gives 'A', with shift 'a'. Other keys
        // ignore it, so shift and the 2 key still give '@' or rather the shifted value of that
        // key.
        if (letter && (modifiers & KEYMOD_CAPS_LOCK)) result = shift ? key.plain : key.identity;
        else if (shift) result = key.shifted;
    }
    if (failed) return 0;
    if (wanted == 0 || wanted == result) return result;
    // The key's own value is returned here, not the wanted one: wanted '!' on the unshifted 1 key
    // returns '1'.
    if ((flags & MATCH_ANY_SHIFT) && wanted == key.shifted) return result;
    if ((flags & MATCH_IDENTITY) && wanted == key.identity) return result;
    uint16_t lowered = wanted >= 'A' && wanted <= 'Z' ? uint16_t(wanted + 32) : wanted;
    if ((flags & MATCH_LOWERED) && result == lowered) return result;
    return 0;
}
