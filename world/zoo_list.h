#pragma once
// Every park in play. The list owns its zoos; a zoo's id is its 1-based place in the list.
#include <cstdint>
#include <vector>

class Zoo;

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
    Zoo* zoo(int64_t k) const;
    int32_t count() const { return static_cast<int32_t>(zoos.size()); }
    // Takes the last zoo away whole (a zoo whose building failed): its items and decor leave their lists,
    // then the zoo is released and destroyed.
    void remove_last();
    // Releases and destroys every zoo.
    void clear();

private:
    std::vector<Zoo*> zoos;
};

extern ZooList zoo_list;
