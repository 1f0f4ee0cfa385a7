#pragma once
// The layout of a zoo map file (ZOO\*.ZOO), shared by the loader and the map writer: the header, the
// section variants and the order in which each of the 26 versions stores them. Header only.
#include <cstdint>

// One section variant: T terrain name, E entry rectangle, G grid, C corners, A area list (skipped),
// I items, N animals, S staff, V visitors, D decor, R train tracks, B boat routes, K aquarium tanks.
enum class ZooMapSection : uint8_t {
    T,
    E1,
    E2,
    G1,
    G2,
    G3,
    G4,
    G5,
    C1,
    C2,
    A1,
    A2,
    I1,
    I2,
    I3,
    I4,
    I5,
    I6,
    N1,
    N2,
    N3,
    N4,
    N5,
    N6,
    N7,
    N8,
    N9,
    S1,
    S2,
    S3,
    S4,
    S5,
    S6,
    S7,
    S8,
    S9,
    V1,
    V2,
    V3,
    V4,
    V5,
    V6,
    V7,
    V8,
    V9,
    D,
    R,
    B,
    K,
};

// The sections of one version in file order.
struct ZooMapVersion {
    uint8_t count;
    ZooMapSection sections[13];
};

namespace zoo_map {

constexpr int first_version = 1;
constexpr int last_version = 26;
constexpr int sized_header = 1;        // the header format that carries width, depth and group id
constexpr int short_header_bytes = 4;  // format and version
constexpr int sized_header_bytes = 10; // and width, depth, group id

// Field widths of the sections.
constexpr int road_name_size = 25;
constexpr int terrain_name_size = 33;
constexpr int item_name_size = 33;
constexpr int decor_name_size = 33;
constexpr int area_record_size = 9;
constexpr int tank_part_size = 40;
constexpr int route_tile_size = 8; // cells along each side of a boat route tile

using S = ZooMapSection;
constexpr ZooMapVersion versions[last_version + 1] = {
    {0, {}},
    {9, {S::G1, S::C1, S::A1, S::I1, S::N1, S::S1, S::V1, S::T, S::D}},
    {9, {S::G1, S::C1, S::A1, S::I1, S::N2, S::S2, S::V1, S::T, S::D}},
    {9, {S::G1, S::C1, S::A1, S::I1, S::N2, S::S3, S::V2, S::T, S::D}},
    {9, {S::G1, S::C2, S::A1, S::I1, S::N2, S::S3, S::V2, S::T, S::D}},
    {11, {S::G1, S::C2, S::A1, S::I1, S::N2, S::S3, S::V2, S::T, S::D, S::R, S::B}},
    {11, {S::G2, S::C2, S::A1, S::I1, S::N2, S::S3, S::V2, S::T, S::D, S::R, S::B}},
    {11, {S::G2, S::C2, S::A1, S::I1, S::N3, S::S3, S::V2, S::T, S::D, S::R, S::B}},
    {11, {S::G2, S::C2, S::A1, S::I1, S::N3, S::S4, S::V3, S::T, S::D, S::R, S::B}},
    {11, {S::G2, S::C2, S::A1, S::I1, S::N4, S::S4, S::V3, S::T, S::D, S::R, S::B}},
    {11, {S::G2, S::C2, S::A1, S::I1, S::N5, S::S4, S::V3, S::T, S::D, S::R, S::B}},
    {11, {S::G2, S::C2, S::A1, S::I1, S::N6, S::S4, S::V3, S::T, S::D, S::R, S::B}},
    {11, {S::G2, S::C2, S::A1, S::I1, S::N6, S::S4, S::V4, S::T, S::D, S::R, S::B}},
    {12, {S::G2, S::C2, S::E1, S::A1, S::I2, S::N6, S::S4, S::V4, S::T, S::D, S::R, S::B}},
    {12, {S::G2, S::C2, S::E1, S::A1, S::I3, S::N6, S::S4, S::V4, S::T, S::D, S::R, S::B}},
    {12, {S::G2, S::C2, S::E1, S::A1, S::I3, S::N6, S::S5, S::V4, S::T, S::D, S::R, S::B}},
    {12, {S::G2, S::C2, S::E1, S::A1, S::I4, S::N6, S::S5, S::V4, S::T, S::D, S::R, S::B}},
    {12, {S::G2, S::C2, S::E1, S::A1, S::I4, S::N6, S::S6, S::V4, S::T, S::D, S::R, S::B}},
    {12, {S::G2, S::C2, S::E1, S::A1, S::I5, S::N7, S::S7, S::V5, S::T, S::D, S::R, S::B}},
    {12, {S::G2, S::C2, S::E1, S::A1, S::I6, S::N7, S::S7, S::V5, S::T, S::D, S::R, S::B}},
    {12, {S::G3, S::C2, S::E1, S::A1, S::I6, S::N7, S::S7, S::V5, S::T, S::D, S::R, S::B}},
    {12, {S::G3, S::C2, S::E2, S::A1, S::I6, S::N7, S::S7, S::V6, S::T, S::D, S::R, S::B}},
    {12, {S::G3, S::C2, S::E2, S::A1, S::I6, S::N7, S::S7, S::V7, S::T, S::D, S::R, S::B}},
    {12, {S::C2, S::E2, S::A1, S::I6, S::N8, S::S8, S::V8, S::G3, S::T, S::D, S::R, S::B}},
    {12, {S::C2, S::E2, S::A1, S::I6, S::N9, S::S8, S::V8, S::G3, S::T, S::D, S::R, S::B}},
    {13, {S::C2, S::E2, S::A2, S::G4, S::T, S::K, S::I6, S::N9, S::S9, S::V9, S::D, S::R, S::B}},
    {13, {S::C2, S::E2, S::A2, S::G5, S::T, S::K, S::I6, S::N9, S::S9, S::V9, S::D, S::R, S::B}},
};

// The sections of a version; null outside 1..26.
constexpr const ZooMapVersion* version_layout(int version) {
    return version >= first_version && version <= last_version ? &versions[version] : nullptr;
}

// Item variants: which optional fields a record of the variant carries.
constexpr bool item_has_display_name(ZooMapSection s) { return s == S::I5 || s == S::I6; }
constexpr bool item_has_damage(ZooMapSection s) { return s >= S::I3 && s <= S::I6; }
constexpr bool item_has_elevation(ZooMapSection s) { return s == S::I6; }
constexpr bool item_has_texture_variant(ZooMapSection s) { return s >= S::I4 && s <= S::I6; }
constexpr bool item_has_open_flag(ZooMapSection s) { return s >= S::I2 && s <= S::I6; }

// Old wall pieces renamed: wall set N's pieces a, b and c became "-8", "-P" and "-4".
struct ZooMapWallName {
    const char* old_name;
    const char* new_name;
};
constexpr ZooMapWallName old_wall_names[] = {
    {"qx_wall1a", "qx_wall1-8"}, {"qx_wall1b", "qx_wall1-P"}, {"qx_wall1c", "qx_wall1-4"}, {"qx_wall2a", "qx_wall2-8"},
    {"qx_wall2b", "qx_wall2-P"}, {"qx_wall2c", "qx_wall2-4"}, {"qx_wall3a", "qx_wall3-8"}, {"qx_wall3b", "qx_wall3-P"},
    {"qx_wall3c", "qx_wall3-4"}, {"qx_wall4a", "qx_wall4-8"}, {"qx_wall4b", "qx_wall4-P"}, {"qx_wall4c", "qx_wall4-4"},
};

} // namespace zoo_map
