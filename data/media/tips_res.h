#pragma once
// Hints for the player: the tip types (TIPSTYPE) and the tips (TIPS), and the queue of tips collected at the
// start of each game for the tips window. tips_res owns the records, tip_queue its pending tips.
#include "data/catalogue_table.h"

#include <cstdint>
#include <memory>
#include <vector>

struct TipType {
    uint16_t index = 0;
    char code[9] = {};
    char name[65] = {};
};

struct TipInfo {
    uint16_t index = 0;
    int16_t type = 0; // TipType index, 0 when the code is unknown
    int16_t level = 0;
    char text[201] = {};
};

class TipsRes {
public:
    void init(); // TIPSTYPE, then TIPS
    void deinit();

    // The tip type with exactly that code: its 1-based index, 0 for none.
    uint16_t find_type(const char* code) const;
    const TipType* get_type(int k) const { return types.get(k); }
    const TipInfo* get_tip(int k) const { return tips.get(k); }
    int16_t type_count() const { return static_cast<int16_t>(types.count()); }
    int16_t tip_count() const { return static_cast<int16_t>(tips.count()); }

    CatalogueTable<TipType> types;
    CatalogueTable<TipInfo> tips;
    uint8_t loaded = 0;
};

extern TipsRes tips_res;
extern const TableColumns<TipType> tip_type_columns;
extern const TableColumns<TipInfo> tip_columns;

struct PendingTip {
    uint16_t id = 0;
    uint16_t tip = 0;
    uint8_t shown = 0;
    uint32_t queued_ms = 0; // system clock
};

class TipQueue {
public:
    static constexpr uint16_t max_slots = 65535;

    // TIPRANGE of the section "TIPS" of game_play_res.
    void read_constants();
    // Queues every tip of tips_res that suits the current game (its scenario level) and is not queued yet.
    void fill();
    // Queues one tip (not shown, stamped with the system clock): its slot id, 0 when the queue is full.
    uint16_t add(uint16_t tip);
    // The slot id of the queued record of that tip, 0 when none.
    uint16_t find(uint16_t tip) const;
    // Frees a queued record; its slot id is handed out again.
    void remove(int id);
    // Slot id's record, null for an empty slot.
    PendingTip* get(int id) const;
    void clear();
    // clear, and the constants back to their start values.
    void deinit();

    int pending_count() const;

    std::vector<std::unique_ptr<PendingTip>> slots; // slot id k is slots[k - 1]
    std::vector<uint16_t> free_ids;                 // handed out again, last freed first
    uint32_t additions = 0; // tips queued since the program started; a watcher sees new tips by it
    int32_t tip_range = 0;
    int32_t tip_range_extra = 0;
};

extern TipQueue tip_queue;
