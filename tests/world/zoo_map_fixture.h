#pragma once
// A small park for the item-trace and recalculation tests: a catalogue of named items with chosen class,
// type, footprint and flags (every item type a ground type unless told), a flat 40 × 40 map recalculated
// once, a firm that records its bookings and a park view that records the amounts its panels were shown.
#include "data/park/item_res.h"
#include "engine/error_reporter.h"
#include "platform/byte_stream.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/park_view_side.h"
#include "world/regions/water_surface.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace test {

// Area points of a catalogue list, in the footprint's frame.
inline void set_cells(ItemCellList& list, std::initializer_list<std::pair<float, float>> points, float level) {
    list.given = 1;
    list.level = level;
    list.count = static_cast<int16_t>(points.size());
    list.cells = static_cast<ItemCell*>(engine_alloc(sizeof(ItemCell) * points.size()));
    int k = 0;
    for (auto [x, z] : points) list.cells[k++] = ItemCell{x, z, 0.0f};
}

inline char* owned_text(const char* text) {
    char* s = static_cast<char*>(engine_alloc(std::strlen(text) + 1));
    std::strcpy(s, text);
    return s;
}

struct Booking {
    std::string who;
    std::string what; // "move" or "expense"
    int a, b;
    float amount;
};

class RecordingAccounts : public ZooAccounts {
public:
    RecordingAccounts(std::vector<Booking>& log, const char* name) : log(log), name(name) {}
    void move_asset(int from, int to, float amount) override { log.push_back({name, "move", from, to, amount}); }
    void add_expense(int category, float amount) override { log.push_back({name, "expense", category, 0, amount}); }
    void add_income(int category, float amount) override { log.push_back({name, "income", category, 0, amount}); }
    void take_back_animal_sale(int subspecies, bool adult, float proceeds) override {
        sales_taken_back.push_back({name, "sale back", subspecies, adult ? 1 : 0, proceeds});
    }
    std::vector<Booking>& log;
    std::string name;
    std::vector<Booking> sales_taken_back;
};

class RecordingFirm : public ZooFirm {
public:
    explicit RecordingFirm(std::vector<Booking>& log) : log(log), group_accounts(log, "group") {}
    void move_asset(int from, int to, float amount) override { log.push_back({"firm", "move", from, to, amount}); }
    void add_expense(int category, float amount) override { log.push_back({"firm", "expense", category, 0, amount}); }
    void add_income(int category, float amount) override { log.push_back({"firm", "income", category, 0, amount}); }
    ZooAccounts* group() override { return has_group ? &group_accounts : nullptr; }
    void take_back_animal_sale(int subspecies, bool adult, float proceeds) override {
        sales_taken_back.push_back({"firm", "sale back", subspecies, adult ? 1 : 0, proceeds});
    }
    std::vector<Booking>& log;
    RecordingAccounts group_accounts;
    bool has_group = true;
    std::vector<Booking> sales_taken_back;
};

struct ShownCost {
    int x1, z1, x2, z2;
    float amount;
    CostColour colour;
};

// The economy with one firm, id 1, and the research progress a test sets by (kind, index).
class OneFirmEconomy : public EconomySide {
public:
    explicit OneFirmEconomy(ZooFirm& firm) : only(firm) {}
    ZooFirm* firm(uint16_t id) override { return id == 1 ? &only : nullptr; }
    float research_progress(const Zoo&, int kind, int index) override {
        auto it = research.find({kind, index});
        return it == research.end() ? 0.0f : it->second;
    }

    std::map<std::pair<int, int>, float> research;

private:
    ZooFirm& only;
};

// The park view's panels, recording the floating amounts they were shown.
class CostRecordingView : public ParkViewSide {
public:
    explicit CostRecordingView(std::vector<ShownCost>& costs) : costs(costs) {}
    void show_cost(CellRect area, float amount, CostColour colour, uint8_t, float) override {
        costs.push_back({area.x1, area.z1, area.x2, area.z2, amount, colour});
    }

private:
    std::vector<ShownCost>& costs;
};

class ZooMap : public ::testing::Test {
protected:
    void SetUp() override {
        zoo_slope_limits = ZooSlopeLimits{16.0f, 24.0f};
        cage_view_settings = CageViewSettings{true, 2, 64.0f, 64.0f, 32.0f, 32.0f};
        ASSERT_EQ(zoo.zoo_id, 1); // in the zoo list, where its tanks find it
        zoo.firm_id = 1;
        zoo.recal_is_unit_passable({0, 0, zoo.width - 1, zoo.depth - 1});
    }
    void TearDown() override {
        zoo_list.clear();
        item_array.clear();
        clear_item_map_parts();
        water_surface_list.clear();
        item_res.deinit();
        zoo_slope_limits = ZooSlopeLimits();
    }

    // Cells and corners in their disk form.
    std::vector<uint8_t> snapshot() const {
        ByteWriter out;
        for (int64_t i = 0; i < static_cast<int64_t>(zoo.width) * zoo.depth; ++i) zoo.cells[i].write(out);
        for (int64_t i = 0; i < static_cast<int64_t>(zoo.width + 1) * (zoo.depth + 1); ++i) zoo.corners[i].write(out);
        return out.take();
    }

    ItemInfo& info(int k) { return *item_res.get_item_info(k); }
    int16_t entry(const char* name) { return static_cast<int16_t>(item_res.find_item_info(name)); }
    uint8_t kind(int x, int z) const { return zoo.cell(x, z)->kind(); }

    Zoo& zoo = *zoo_list.add(nullptr, 1, 40, 40);
    std::vector<Booking> bookings;
    RecordingFirm firm{bookings};
    std::vector<ShownCost> costs;
    OneFirmEconomy economy{firm};
    CostRecordingView view{costs};
    Installed<EconomySide> economy_scope{economy};
    Installed<ParkViewSide> view_scope{view};
};

} // namespace test
