#pragma once
// Writes zoo map files (ZOO\*.ZOO) from a readable description, or from a map built in code (the tests'
// fixtures). One map description serves every version 1 to 26: each section is written in the variant
// that the version stores, so a field an older variant lacks is left out. The description, one command a
// line (';' starts a comment; rectangles are inclusive; a command naming no rectangle covers the whole map):
//
//   size W D                        cells across (x) and down (z); comes first
//   group G                         the group id of the header (1 when not given)
//   short_header                    the header without size and group
//   map_terrain NAME                the map's own terrain (section T)
//   entry X1 Z1 X2 Z2               where arriving visitors appear
//   visitors N                      the target visitor count
//   terrain NAME [X1 Z1 X2 Z2]      the terrain of the corners (corner coordinates 0..W, 0..D)
//   height H [X1 Z1 X2 Z2]          corner heights (world units, 32 to a cell)
//   ramp H1 H2 x|z X1 Z1 X2 Z2      corner heights rising evenly from H1 to H2 along x or z
//   water pond|pool|none H X1 Z1 X2 Z2   water of the cells, its surface at height H
//   outside X1 Z1 X2 Z2             cells in the outside area
//   road NAME X1 Z1 X2 Z2           every 4 x 4-cell road tile that the cell rectangle touches
//   item NAME X Z [o=O] [v=V] [open] [name="TEXT"] [damage=D] [elevation=E]
//   decor NAME X Z [heading=H] [at=X,Y,H]
//   model NAME static|animated X Z [heading=H] [at=X,Y,H]
//   train X Z  X1 Z1  X2 Z2 ...     the station item at (X, Z) and its track points in order
//   boat X Z  X1 Z1  X2 Z2 ...      the boat lake item at (X, Z) and its route tiles (8 x 8 cells each)
//   tank NAME V X1 Z1 X2 Z2 [anchor=X,Z] [stair=O,X,Z] ...   a glass tank of look NAME, variant V, over the
//                                   whole rectangle, its stairs as parts
//   animal CODE M|F X Z [model=NAME] [young] [born=DAY] [age=DAYS] [v=V] [heading=O] [activeness=A]
//                                   [playfulness=P] [name=NAME]   an animal of the subspecies code (born: the
//                                   day number older versions store, age: the days newer versions store;
//                                   activeness and playfulness: 0..100, 50 when not given; name: a name of
//                                   the animal name table, stored by its entry, another stored as its own
//                                   name); the animals of a subspecies are numbered 1, 2, ... in order
//   staff TYPE M|F X Z [model=NAME] [heading=O] [name="TEXT"]   a staff member of the human type name
//   visitor M|F X Z [join] [model=NAME] [heading=O] [name="TEXT"]   a visitor; join: of the group of the
//                                   visitor before it
//
// Corners that no terrain line covers take the first terrain named. Decor stands at its cell's centre on
// the ground unless `at` says where.
#include "game/zoomap/zoo_map_layout.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ByteWriter;

namespace tools {

struct ZooMapItemEntry {
    std::string name;
    std::string shown; // the display name, "" for the record's own
    int orientation = 0;
    int x = 0, z = 0;
    float damage = 0, elevation = 0;
    int variant = 0;
    bool open = false;
};

struct ZooMapDecorEntry {
    bool typed = true; // a DECOR record; else a bare model
    std::string name;
    bool animated = false;
    float heading = 0;
    int x = 0, z = 0;
    float position[3] = {};
};

// A train station or a boat lake at its item's cell and its track points or route tiles.
struct ZooMapRide {
    int x = 0, z = 0;
    std::vector<std::pair<int, int>> points;
};

struct ZooMapTankPartEntry {
    std::string name;
    int orientation = 0;
    int x = 0, z = 0;
    int extra = 0;
};

struct ZooMapTankEntry {
    std::string name;
    int variant = 1;
    int x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    int anchor_x = 0, anchor_z = 0;
    bool existing = false; // found from the water by the loader, not given cell by cell
    uint8_t state = 0;
    float water_state = 0;
    std::vector<uint8_t> cells; // z outer, x inner over the rectangle; empty: every cell 1
    std::vector<ZooMapTankPartEntry> parts;
};

struct ZooMapAnimalEntry {
    std::string code;
    std::string model; // the model name older versions store
    std::string name;  // "" for none
    char gender = 'F';
    bool adult = true;
    int x = 0, z = 0;
    int birth_day = 0, age = 0;
    int variant = 0;
    int heading = 0;
    int activeness = 50;  // 0..100, stored by the layouts with the record body
    int playfulness = 50; // 0..100, as activeness
};

struct ZooMapPersonEntry {
    std::string type; // a staff member's human type name; "" for a visitor
    std::string model;
    std::string name;
    char gender = 'M';
    bool joins = false; // a visitor of the group of the one before it
    int x = 0, z = 0;
    int heading = 0;
};

struct ZooMapSource {
    static constexpr int level_offset = 960;         // a water level is its height + 960
    static constexpr uint16_t no_water_level = 1409; // the level of a dry cell

    int width = 0, depth = 0;
    int header_format = zoo_map::sized_header;
    int group_id = 1;
    std::string map_terrain;
    int entry[4] = {0, 0, 3, 3};
    int visitor_target = 0;
    // Per cell, index x * depth + z.
    std::vector<std::string> road_names; // the map's road table, entries 1..n
    std::vector<uint16_t> roads;         // 0 none, else an entry of road_names
    std::vector<uint8_t> letters, outside, water_kind;
    std::vector<uint16_t> water_level;
    // Per corner, index x * (depth + 1) + z.
    std::vector<std::string> terrain_names; // the map's terrain table, entries 1..n
    std::vector<uint8_t> corner_terrain;    // an entry of terrain_names
    std::vector<float> corner_height;
    std::vector<uint8_t> corner_flags; // bit 0: interior (not on the border)
    std::vector<std::array<uint8_t, zoo_map::area_record_size>> areas;
    std::vector<ZooMapItemEntry> items;
    std::vector<ZooMapDecorEntry> decor;
    std::vector<ZooMapRide> stations, lakes;
    std::vector<ZooMapTankEntry> tanks;
    std::vector<ZooMapAnimalEntry> animals;
    std::vector<ZooMapPersonEntry> staff, visitors;
    std::vector<std::string> animal_names; // the animal name table's names, entries 1..n

    // A flat map of w x d cells: no road, inside the park, dry, every corner at height 0 on terrain entry 1
    // (when the table has one), interior corners flagged.
    void resize(int w, int d);
    size_t cell_index(int x, int z) const { return static_cast<size_t>(x) * depth + z; }
    size_t corner_index(int x, int z) const { return static_cast<size_t>(x) * (depth + 1) + z; }
    // The 1-based entry of a name in a table, added when missing.
    static uint16_t entry_of(std::vector<std::string>& table, const std::string& name);
};

// Parses a description; false, with the line and the reason, when a line does not fit.
bool parse_zoo_map(const std::string& text, ZooMapSource& out, std::string& error);

// The NAME column of the animal name table's readable source (tools/dbf_writer.h), in order; false, with
// the reason, when the source has no NAME field.
bool read_animal_name_table(const std::string& source, std::vector<std::string>& out, std::string& error);

// The whole file of a version (1..26; another version gets the header only).
std::vector<uint8_t> write_zoo_map(const ZooMapSource& map, int version);
// One section in its variant (the fixtures of single sections).
void write_zoo_map_section(ByteWriter& out, const ZooMapSource& map, ZooMapSection section);
// A run-length layer of per-cell values (runs of at most 256, a count of 0 meaning 256); wide writes
// two-byte values.
void write_zoo_map_runs(ByteWriter& out, const std::vector<uint16_t>& values, bool wide);

} // namespace tools
