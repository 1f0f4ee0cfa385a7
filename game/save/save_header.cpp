/*
 * Turns a save header into its 208 bytes and back, and converts times to the count it stores. Both
 * directions walk the fields in the same order without padding, so a field added, moved or resized
 * in one must change in the other and in size.
 */
#include "game/save/save_header.h"

#include "platform/byte_stream.h"

#include <cstring>
#include <ctime>

namespace {

constexpr int64_t unix_to_1601_seconds = 11644473600;
constexpr int64_t steps_per_second = 10000000;

// Clearing the whole field first ends the name and removes the rest of a longer old one. Null
// gives an empty name.
void copy_name(char* field, int field_size, const char* text) {
    std::memset(field, 0, static_cast<size_t>(field_size));
    if (text) std::memcpy(field, text, strnlen(text, static_cast<size_t>(field_size - 1)));
}

} // namespace

uint64_t filetime_from_unix(int64_t seconds) {
    // Second 0 of 1970 becomes 116444736000000000; a moment before 1601 gives 0 instead of
    // wrapping.
    const int64_t s = seconds + unix_to_1601_seconds;
    return s < 0 ? 0 : static_cast<uint64_t>(s) * steps_per_second;
}

uint64_t local_filetime(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return filetime_from_unix(seconds);
    // The offset is the one in force at that moment, summer time included: one hour east of UTC
    // adds 3600 seconds.
    return filetime_from_unix(seconds + local.tm_gmtoff);
}

void SaveHeader::set_save_name(const char* text) { copy_name(save_name, save_name_size, text); }
void SaveHeader::set_firm_name(const char* text) { copy_name(firm_name, firm_name_size, text); }

void SaveHeader::to_bytes(uint8_t out[size]) const {
    ByteWriter w(out, size);
    w.u8(compressed);
    w.u64(saved_utc);
    w.u64(saved_local);
    w.u8(mode);
    w.u8(previous_mode);
    w.u32(day);
    w.f32(minutes);
    w.u32(base_year);
    w.fixed_string(save_name, save_name_size);
    w.u8(reserved);
    w.u16(scenario_level);
    w.u16(scenario_variant);
    w.u8(game_kind);
    w.u8(save_kind);
    w.u32(profile_serial);
    w.fixed_string(firm_name, firm_name_size);
}

void SaveHeader::from_bytes(const uint8_t in[size]) {
    ByteReader r(in, size);
    compressed = r.u8();
    saved_utc = r.u64();
    saved_local = r.u64();
    mode = r.u8();
    previous_mode = r.u8();
    day = r.u32();
    minutes = r.f32();
    base_year = r.u32();
    r.fixed_string(save_name, save_name_size, save_name_size);
    reserved = r.u8();
    scenario_level = r.u16();
    scenario_variant = r.u16();
    game_kind = r.u8();
    save_kind = r.u8();
    profile_serial = r.u32();
    r.fixed_string(firm_name, firm_name_size, firm_name_size);
}
