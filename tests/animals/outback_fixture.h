#pragma once
// A park for the kangaroo, Komodo dragon, koala and crocodile tests: their subspecies with adult and young
// rows of one cell, their items made to order, a pond in the cage, and a probe that runs a task as a
// sub-task and records the result its end hands back.
#include "tests/animals/species_fixture.h"

#include "animals/birds_reptiles/crocodile.h"
#include "animals/birds_reptiles/komodo.h"
#include "animals/species/kangaroo.h"
#include "animals/species/koala.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/misc.h"
#include "tests/support/data/item_catalogue.h"
#include "units/tasks/task_catalogue.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <initializer_list>

namespace outback_fixture {

// The task row the probe borrows (one every animal performs); the animals' start-up binds its own
// operations again for the next world.
constexpr uint32_t probe_task = 34;

class Outback : public species_fixture::SpeciesWorld {
protected:
    Outback() {
        kangaroos = world.subspecies("Kangaroo", UKangaro::factory_id);
        komodos = world.subspecies("Komodo", UKomodo::factory_id);
        koalas = world.subspecies("Koala", UKoala::factory_id);
        crocodiles = world.subspecies("Crocodile", UCrocodile::factory_id);
        kangaroo_adult = world.model(kangaroos, 'F', 'A', {1, 1, 1});
        kangaroo_young = world.model(kangaroos, 'M', 'B', {1, 1, 1});
        komodo_adult = world.model(komodos, 'M', 'A', {1, 1, 1});
        koala_female = world.model(koalas, 'F', 'A', {1, 1, 1});
        koala_male = world.model(koalas, 'M', 'A', {1, 1, 1});
        koala_young = world.model(koalas, 'F', 'B', {1, 1, 1});
        crocodile_adult = world.model(crocodiles, 'M', 'A', {1, 1, 1});
        saved_walk_chance = unit_fwalkcha;
        unit_fwalkcha = 0;
        misc.set_seed(4242);
        TaskOperations ops;
        ops.order_finished = [](Unit&, int16_t r) { probe_result = r; };
        bind_task_operations(probe_task, ops);
        probe_result = -1;
    }
    ~Outback() override {
        unit_fwalkcha = saved_walk_chance;
        terrain_res.terrains.clear();
    }

    template <class C>
    C& animal(uint16_t model, int x, int z, bool adult = true) {
        auto& a = dynamic_cast<C&>(world.add(world.record(model), x, z));
        a.block.is_adult = adult ? 1 : 0;
        return a;
    }
    UKangaro& kangaroo(int x, int z, bool adult = true) {
        return animal<UKangaro>(adult ? kangaroo_adult : kangaroo_young, x, z, adult);
    }
    UKomodo& komodo(int x, int z) { return animal<UKomodo>(komodo_adult, x, z); }
    UCrocodile& crocodile(int x, int z) { return animal<UCrocodile>(crocodile_adult, x, z); }
    UKoala& koala(int x, int z, char gender = 'F', bool adult = true) {
        return animal<UKoala>(!adult ? koala_young : gender == 'M' ? koala_male : koala_female, x, z, adult);
    }

    // An item of catalogue record k at cell (x, z), on the zoo's lists.
    Item& put(int k, int x, int z) {
        Item* it = item_array.item(item_array.add(world.park.index, static_cast<uint16_t>(k), 0,
                                                  static_cast<int16_t>(x), static_cast<int16_t>(z)));
        world.park.zoo.register_item(it);
        return *it;
    }
    // Item records 1..count of the catalogue kept on any ground height.
    static void any_height(int count) {
        for (int k = 1; k <= count; ++k) {
            item_res.items.get(k)->min_ground_height = -1000.0f;
            item_res.items.get(k)->max_ground_height = 1000.0f;
        }
    }
    // Terrain records 1.. of the kinds given; the corners of the map are of the first.
    static void terrains(std::initializer_list<int16_t> kinds) {
        for (int16_t kind : kinds) {
            TerrainInfo t;
            t.terrain_class = static_cast<uint16_t>(kind);
            terrain_res.terrains.push_back(t);
        }
    }
    void ground(int x, int z, uint8_t terrain, float height = 0.0f) {
        ZooCorner* c = world.park.zoo.corner(x, z);
        c->flags = static_cast<uint8_t>((c->flags & ~ZooCorner::terrain_mask) | terrain);
        c->height = height;
    }
    // Pond water at height 0 over ground at `depth` on the cells x1..x2, z1..z2.
    void pond(int x1, int z1, int x2, int z2, float depth) {
        world.park.heights(x1, z1, x2, z2, depth);
        for (int x = x1; x <= x2; ++x)
            for (int z = z1; z <= z2; ++z) {
                ZooCell* c = world.park.zoo.cell(x, z);
                c->set_water_kind(water_pond);
                c->set_water_level(static_cast<uint16_t>(Zoo::height_to_level(0.0f)));
            }
    }
    // Runs the task as a sub-task of the probe; probe_result takes the result the task ends with.
    static void start_probed(UAnimal& a, uint32_t task, int32_t parameter = 0) {
        a.set_task(probe_task, 0);
        a.call_sub_task(task, parameter, false);
    }
    static std::string running(const Unit& a) { return order_name(a); }
    // A data order's p1..p3 as queued (the target cell and item).
    static const Order& data_order(const Unit& a) { return a.orders[0].order; }

    static inline int probe_result = -1;
    float saved_walk_chance = 0;
    uint16_t kangaroos = 0, komodos = 0, koalas = 0, crocodiles = 0;
    uint16_t kangaroo_adult = 0, kangaroo_young = 0, komodo_adult = 0, koala_female = 0, koala_male = 0,
             koala_young = 0, crocodile_adult = 0;
};

} // namespace outback_fixture
