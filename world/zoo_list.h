#pragma once
// Every park in play. The list owns its zoos; a zoo's id is its 1-based place in the list.
#include <cstddef>
#include <cstdint>
#include <vector>

class File;
class Zoo;
class ZooGrid;

class ZooList {
public:
    ZooList() = default;
    ~ZooList();
    ZooList(const ZooList&) = delete;
    ZooList& operator=(const ZooList&) = delete;

    // A new zoo of width × depth cells at the end of the list, initialised; null (and nothing added) when
    // the zoo refuses the size. The zoo's firm and the map file are the game's to add.
    Zoo* add(const char* map_source, uint16_t group_id, int width, int depth);
    // The k-th zoo (1-based), null outside the list.
    Zoo* zoo(int64_t k) const {
        return k >= 1 && k <= static_cast<int64_t>(zoos.size()) ? zoos[static_cast<size_t>(k - 1)] : nullptr;
    }
    // The k-th zoo's grid, for code that only reads the map; null outside the list.
    ZooGrid* grid(int64_t k) const;
    int32_t count() const { return static_cast<int32_t>(zoos.size()); }
    // Takes the last zoo away whole (a zoo whose building failed): its items and decor leave their lists,
    // then the zoo is released and destroyed.
    void remove_last();
    // Releases and destroys every zoo, the last first.
    void clear();

    // The list record of every zoo (record 9 of a save). Reading replaces the list with the file's zoos
    // (the older layout for files with the older version tag); a refused record leaves it empty. 1 or 0.
    int write(File& file) const;
    int read(File& file, bool older_layout);

private:
    // Releases and destroys every zoo, leaving the decor list alone (zoo_records.cpp).
    void release_keeping_decor();

    std::vector<Zoo*> zoos;
};

extern ZooList zoo_list;

// The items' hourly step; when an item became condemned, every park removes its condemned items.
void hourly_item_step();
