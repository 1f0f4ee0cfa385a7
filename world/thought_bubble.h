#pragma once
// Thought bubbles: a category's icon floating over a unit, growing, holding and shrinking along the
// bubble timeline. Units show one bubble at most (thought_bubble_list.add) and drop it (remove); the list
// moves every bubble over its unit each tick and has the unit drop it once its time is up.
//
/// The list owns its bubbles; a bubble knows its unit by id and its picture by advice entry and icon.
#include "engine/slot_list.h"
#include "world/world_object.h"

#include <cstdint>

struct BubbleIcon;
class File;
class View3D;

class ThoughtBubble : public WorldObject {
public:
    static constexpr uint32_t block_size = 23;
    static constexpr float spread = 0.53333336f; // world units between neighbouring units' bubbles

    // The root record, then slot, advice, icon, unit, start time and position as one block. Reading
    // refuses an advice entry or icon outside the catalogues.
    int write(File& file) override;
    int read(File& file) override;
    // The zoo of its unit, null when the unit is gone.
    Zoo* zoo() override;
    ThoughtBubble* as_thought_bubble() override { return this; }
    // Its unit's world object (null when the unit is gone) and its advice entry's priority.
    bool bubble(ActorOwnerRecord*& unit_record, int8_t& priority) override;

    // Moves the bubble over its unit (over the centre of the item the unit is inside); true when it has
    // expired: its time is up, its unit is gone or its picture is outside the tables.
    bool update_position();
    // Sizes the icon for now, turns the actor's quad toward the view's camera and sets the actor 30 units
    // forward of its heading; hides the actor when there is nothing to show.
    void render(View3D& view);
    // The icon the bubble shows; null when the advice entry or the icon lies outside the tables.
    BubbleIcon* shown_icon() const;

    uint16_t slot = 0; // 1-based, in thought_bubble_list
    uint16_t advice = 0;
    uint8_t icon = 0;
    uint16_t unit = 0;
    uint32_t start_time = 0; // game milliseconds
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

class ThoughtBubbleList {
public:
    // A new bubble in a free slot, started now.
    ThoughtBubble* add(uint16_t advice, uint8_t icon, uint16_t unit);
    void remove(uint32_t slot);
    // Per tick, the last slot first: moves each bubble; an expired one is dropped by its unit (or here,
    // when the unit is gone or keeps it).
    void process();
    // Every bubble, the last slot first.
    void clear() { bubbles.clear(); }

    ThoughtBubble* get(uint32_t slot) const { return bubbles.get(slot); }
    int32_t slot_count() const { return bubbles.slot_count(); }

    // The slot count, per slot an empty flag and a used slot's record, then the free slots. Reading
    // restores each bubble in its slot and fails when a bubble's slot differs from its position.
    int write(File& file) const;
    int read(File& file);

private:
    int read_records(File& file);

    SlotList<ThoughtBubble> bubbles{20};
};

extern ThoughtBubbleList thought_bubble_list;
