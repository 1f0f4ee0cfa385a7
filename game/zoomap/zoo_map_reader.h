#pragma once
// Reads the sections of one zoo map from its bytes into a new zoo, each section acting on the zoo as soon
// as it is read (zoo_map_land.cpp: terrain name, entry rectangle, grid, corners, area list; zoo_map_objects.cpp:
// items, decor, train tracks, boat routes, tanks; zoo_map_units.cpp: the animals, and the staff and visitor
// sections, which must be empty). Every field
// comes through the bounded reader; the first fault refuses the map and stops the reading.
#include "game/zoomap/zoo_map_layout.h"
#include "platform/byte_stream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Item;
class Zoo;
enum ZooIdList : int;

class ZooMapReader {
public:
    // The bytes start at the first section; `file` names the map in messages.
    ZooMapReader(Zoo& zoo, const uint8_t* data, size_t size, const char* file);

    // Reads the sections of the version in their order, one loading-screen step before each; false when
    // the map was refused (problem() says why). A version outside 1..26 reads nothing.
    bool read_version(int version);
    bool read_section(ZooMapSection section);
    const std::string& problem() const { return error; }
    // The train stations (item ids) whose items asked for them to be opened.
    const std::vector<uint32_t>& stations_to_open() const { return open_requests; }

private:
    bool read_terrain_name();
    bool read_entry_rect(bool with_visitor_target);
    bool read_grid(ZooMapSection variant);
    bool read_corners(bool double_grid);
    bool skip_area_list(bool flag_list);
    bool read_items(ZooMapSection variant);
    bool read_decor();
    bool read_train_tracks();
    bool read_boat_lakes();
    bool read_tanks();
    // The staff of a section S layout; the player's own keeper and marine specialist (types 12 and 13) are
    // read and skipped.
    bool read_staff(ZooMapSection variant);
    // The animals of a section N layout, each made at once; all their fields are read even when a record
    // makes no animal (a name the tables lack, a cell off the map).
    bool read_animals(ZooMapSection variant);
    // The visitors of a section V layout, in groups by their group codes (1 starts a group, 2 joins the
    // visitor made before, 0 ends the section; any other code refuses the map).
    bool read_visitors(ZooMapSection variant);
    bool read_task_name(uint32_t& task);

    // A map's own table of n names (u16 n, then n names of `width` bytes): entry i is the record index the
    // lookup finds for name i, 1 when it finds none; entry 0 is unused.
    template <class Lookup>
    bool read_name_table(size_t width, const char* what, std::vector<uint16_t>& out, Lookup lookup);
    // The head of a station's or lake's record (its item's cell and the count of points that follow): the
    // first item of the id list at that cell, null when none is.
    bool read_ride_head(ZooIdList list, const char* place, const char* points, Item*& found, uint32_t& count);
    // A layer of runs over every cell (x outer, z inner); apply(x, z, value) per cell.
    template <class Apply>
    bool read_runs(bool wide, Apply apply);
    // A fixed name of n bytes, cut at its last byte when it fills the field.
    std::string name(size_t n);
    // Sets the problem (the first one only) and answers false.
    bool refuse(const std::string& what);
    // False, with the problem set, when the bytes ended inside what was read.
    bool in_step();
    // Room for count records of `size` bytes each in what is left.
    bool room_for(uint64_t count, uint64_t size, const char* what);
    bool on_map(int x, int z) const;

    Zoo& zoo;
    ByteReader in;
    std::string file;
    std::string error;
    std::vector<uint32_t> open_requests;
};
