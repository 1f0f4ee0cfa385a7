#pragma once
// Item kinds that add one small behaviour each: the exhibit marker (52) that names the exhibit it stands
// in, the entrance machine (57) that turns while a visitor stands in front of it, and item 172, which
// takes over the walk-on ground items under it and gives them back when it goes.
#include "world/items/item.h"

#include <cstdint>
#include <memory>

class ItemEditUndo;
class Zoo;

class ExhibitMarker : public Item {
public:
    ExhibitMarker* as_exhibit_marker() override { return this; }
    // Its own name; else the default name of the cage, then of the tank, its corner cell lies in; else the
    // catalogue's name. A default name lives in the text formatter's ring of buffers.
    const char* display_name() const override;
    bool is_in_cage() const;
    bool is_in_tank() const;
    // The item record, then an empty piece.
    int write(File& file) override;
    int read(File& file) override;
};

class EntranceMachine : public Item {
public:
    static constexpr uint16_t action_turn = 876; // ENTRANCE_MACHINE_TURN_L

    EntranceMachine* as_entrance_machine() override { return this; }
    // Turns (looping) while a visitor who is inside no item and hangs on nothing stands wholly in the row
    // in front of it; stands still otherwise.
    void process() override;
    int write(File& file) override;
    int read(File& file) override;
};

class Item172 : public Item {
public:
    Item172();
    ~Item172() override;

    Item172* as_item172() override { return this; }
    // Frees the undo record, then the item.
    void release() override;
    // Notes an item the placement put down or took away (the record is made on first use).
    void record_placed(const Item& item);
    void record_removed(const Item& item);
    // Hands the record over (null when there is none).
    std::unique_ptr<ItemEditUndo> take_undo();
    const ItemEditUndo* edit_undo() const { return undo.get(); }
    // The item record, then a presence word and, when set, the undo record.
    int write(File& file) override;
    int read(File& file) override;

private:
    std::unique_ptr<ItemEditUndo> undo;
};

// The zoo's placement step for item 172: each walk-on ground item the new item overlaps goes (noted as
// removed) and the cells of its footprint outside the new item get one-cell path pieces (noted as
// placed). Nothing for other items.
void item172_take_over_ground(Zoo& zoo, Item* item);
// The zoo's removal step for item 172: removes the item through the zoo, then gives back what its
// placement took and takes away the pieces it added, moving no money. True when the removal is done.
bool item172_remove(Zoo& zoo, Item* item, bool refund, bool recal_cages, bool fade);
