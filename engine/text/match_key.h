#pragma once
// Key values of DirectInput key codes on a US layout (characters for character keys, scan code × 256 for
// function and navigation keys) and the test of a key against a wanted value under modifier conditions.
#include <cstdint>

// Modifier word bits read here (the low byte of the input's modifier word).
constexpr uint16_t KEYMOD_SHIFT = 0x0003;
constexpr uint16_t KEYMOD_CONTROL = 0x000C;
constexpr uint16_t KEYMOD_ALT = 0x0030;
constexpr uint16_t KEYMOD_CAPS_LOCK = 0x0080;

// Flags of match_key.
constexpr uint16_t MATCH_SHIFT = 0x0002;         // shift held (else up)
constexpr uint16_t MATCH_CONTROL = 0x0004;       // control held (else up)
constexpr uint16_t MATCH_ALT = 0x0008;           // alt held (else up)
constexpr uint16_t MATCH_KEYPAD = 0x0010;        // a keypad key (else not)
constexpr uint16_t MATCH_LOWERED = 0x0100;       // the lower-cased wanted value matches too
constexpr uint16_t MATCH_ANY_SHIFT = 0x0200;     // shift untested; the shifted value matches too
constexpr uint16_t MATCH_ANY_CONTROL = 0x0400;   // control untested
constexpr uint16_t MATCH_ANY_ALT = 0x0800;       // alt untested
constexpr uint16_t MATCH_IDENTITY = 0x2000;      // the identity value matches too
constexpr uint16_t MATCH_ANY_KEYPAD = 0x4000;    // keypad untested
constexpr uint16_t MATCH_SHIFT_CHANGES = 0x8000; // shift and caps lock change the result

// The key value when the key passes the conditions and matches the wanted value (0 = any), else 0.
uint16_t match_key(uint32_t key_code, uint16_t modifiers, uint16_t wanted, uint16_t flags);
