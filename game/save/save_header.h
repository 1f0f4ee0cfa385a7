#pragma once
// The 208 bytes that close a save file ahead of its length and version tag: whether the record stream is
// compressed, when and by whom it was saved, the clock, the save's name and the firm of the shown zoo.
#include <cstdint>

struct SaveHeader {
    static constexpr uint32_t size = 208;
    static constexpr int save_name_size = 101; // 100 characters and the terminator
    static constexpr int firm_name_size = 65;  // 64 characters and the terminator
    static constexpr uint32_t no_profile = 0xFFFFFFFFu;

    // The bytes as they lie on disk, and back; names are cut to their fields and always terminated.
    void to_bytes(uint8_t out[size]) const;
    void from_bytes(const uint8_t in[size]);
    void set_save_name(const char* text);
    void set_firm_name(const char* text);

    uint8_t compressed = 0;
    uint64_t saved_utc = 0;   // 100-ns steps since 1601-01-01 UTC
    uint64_t saved_local = 0; // the same moment on the local clock
    uint8_t mode = 0;
    uint8_t previous_mode = 0;
    uint32_t day = 0;
    float minutes = 0;
    uint32_t base_year = 0;
    char save_name[save_name_size] = {};
    uint8_t reserved = 0; // a file that sets it is refused
    uint16_t scenario_level = 0;
    uint16_t scenario_variant = 0;
    uint8_t game_kind = 0;
    uint8_t save_kind = 0; // SaveKind
    uint32_t profile_serial = no_profile;
    char firm_name[firm_name_size] = {};
};

enum SaveKind : uint8_t { save_kind_player = 0, save_kind_quick = 1, save_kind_auto = 2 };

// Seconds since 1970 (UTC) as 100-ns steps since 1601; and that moment moved to the local clock.
uint64_t filetime_from_unix(int64_t seconds);
uint64_t local_filetime(int64_t seconds);
