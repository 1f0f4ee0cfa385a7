#pragma once
// Advice lines for the inspected unit's panel (table ADVICE): per kind of unit, a priority, an optional
// thought bubble, a text with numbered arguments and up to three conditions over the unit; "LikeItem" and
// "LikeTxtu" entries list what an animal's enclosure lacks instead.
#include "data/catalogue_table.h"
#include "data/expression_service.h"
#include "engine/text/format_text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum AdviceKind : int32_t { advice_animal = 1, advice_visitor = 2, advice_staff = 3 };

enum AdviceSubKind : int32_t {
    advice_like_item = 1,
    advice_like_terrain = 2,
    advice_like_land = 3,
    advice_shelter_rain = 4,
    advice_shelter_snow = 5,
    advice_shelter_sleep = 6,
    advice_very_hungry = 7,
    advice_very_thirsty = 8,
    advice_needs_restroom = 9,
    advice_very_tired = 10,
};

// Word of a kind or sub-kind column (exact), 0 for any other.
int32_t advice_kind_of(const char* word);
int32_t advice_sub_kind_of(const char* word);

// A unit's shown name for its advice, read on the first ask only: the thought-balloon counts ask every unit
// and want no name.
class AdviceNameOnce {
public:
    template <class Read>
    const char* get(Read read) const {
        if (!was_read) {
            name = read();
            was_read = true;
        }
        return name.c_str();
    }

private:
    mutable std::string name;
    mutable bool was_read = false;
};

// What advice reads of the unit being inspected; installed by the owners of units, cages and tanks. The
// defaults answer for a unit without that part (a visitor has no subspecies, a unit outside an enclosure).
class AdviceUnit {
public:
    virtual ~AdviceUnit() = default;
    virtual int advice_kind() const = 0; // AdviceKind
    virtual const char* display_name() const = 0;
    virtual char gender() const = 0;
    // The object the entries' conditions read.
    virtual const void* expression_context() const = 0;

    // Animals: the subspecies, the species model record and the subspecies in relation slot k (0 or 1).
    virtual int subspecies() const { return 0; }
    virtual int species_model() const { return 0; }
    virtual int relation_slot(int) const { return 0; }
    // Staff: the human type.
    virtual int human_type() const { return 0; }

    // Where the animal lives.
    virtual bool in_cage() const { return false; }
    virtual bool in_tank() const { return false; }
    virtual int tank_kind() const { return 0; } // 0: walled
    // The cage's share in percent of water kind k (1 land, 2 water) and its ground-height range.
    virtual float cage_water_share(int) const { return 0.0f; }
    virtual float cage_height_range() const { return 0.0f; }
    // Whether the animal's enclosure lacks an item type or a terrain it likes.
    virtual bool enclosure_lacks_item_type(int) const { return false; }
    virtual bool enclosure_lacks_terrain(int) const { return false; }
    // Terrain component of the animal's comfort.
    virtual float terrain_comfort() const { return 100.0f; }
};

using AdviceArgs = std::vector<FormatArg>;

struct AdviceEntry {
    static constexpr int max_conditions = 3;

    int32_t kind = 0;
    int32_t sub_kind = 0;
    uint16_t index = 0;
    uint8_t priority = 0;
    uint8_t bubble = 0; // thought-bubble code, 0 none
    char bubble_name[17] = {};
    std::string text; // at most 1000 characters
    std::unique_ptr<Condition> conditions[max_conditions];
    uint8_t condition_count = 0;
};

// A condition of an advice entry and the level its line takes when the condition holds.
struct AdviceStep {
    Condition* condition = nullptr;
    int8_t level = 0;
};

// The first levels of many units at once, for entries without wish lists: from their condition steps and the
// units' contexts alone, each step's condition asked of all the units still without a level.
class AdviceLevelBatch {
public:
    // levels()[i] is the level of contexts[i], -1 when none.
    void compute(const std::vector<AdviceStep>& steps, const void* const* contexts, size_t count);
    const std::vector<int8_t>& levels() const { return level; }

private:
    std::vector<int8_t> level;
    // The units still without a level: their contexts and places in the batch, and the values of a step.
    std::vector<const void*> pending;
    std::vector<uint32_t> place;
    std::vector<double> values;
};

struct AdviceLine {
    static constexpr size_t text_max = 512;
    uint16_t entry = 0;
    uint8_t level = 0; // the highest true condition, 0 for wish lists
    char text[text_max + 1] = {};
};

class AdviceRes {
public:
    void init();
    void deinit();

    const AdviceEntry* get(int i) const { return table.get(i); }
    int count() const { return table.count(); }
    // The first entry of that sub-kind, or null.
    const AdviceEntry* find_by_sub_kind(int sub_kind) const;
    // The highest k (2, 1, 0) whose condition holds for the unit's context, -1 when none.
    int8_t highest_true_condition(const AdviceEntry& entry, const void* unit) const;
    // The entry's text formatted with the arguments (the entry's text is only ever the format).
    std::string format_text(int index, const AdviceArgs& args) const;
    // The sorted advice for the unit: only entries of that bubble unless it is 0; empty texts in no-text mode.
    void collect_advice(std::vector<AdviceLine>& list, const AdviceUnit& unit, int bubble, bool no_text) const;
    // The entries that give a unit of that kind lines for the bubble (0: any), in the order collect_advice
    // sorts their lines in no-text mode: the higher priority first, then the last entry first.
    void line_order(int kind, int bubble, std::vector<uint16_t>& entries) const;
    // The level of the first line collect_advice gives in no-text mode, -1 when it gives none; read without
    // making the lines, their texts or their arguments. The second form takes the entries of line_order
    // for the unit's kind and the bubble, so that many units can share them.
    int8_t first_level(const AdviceUnit& unit, int bubble) const;
    int8_t first_level(const AdviceUnit& unit, const std::vector<uint16_t>& entries) const;
    // The conditions first_level tries for those entries, in its order, each with the level it gives; false
    // (and no steps) when one of them is a wish list, whose lines read more of a unit than its context.
    bool condition_steps(const std::vector<uint16_t>& entries, std::vector<AdviceStep>& steps) const;

    CatalogueTable<AdviceEntry> table;
};

extern AdviceRes advice_res;
extern const TableColumns<AdviceEntry> advice_columns;
