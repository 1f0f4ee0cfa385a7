#pragma once
// A park for the species tests: pandas and tigers (adult and young model rows of one cell), their orders
// made as data orders that the tests end themselves, and ways to read the order an animal runs.
#include "animals/cats/tiger.h"
#include "animals/species/panda.h"

#include "data/living/order_res.h"
#include "data/park/item_res.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/world/order_fixtures.h"
#include "units/tasks/task_res.h"
#include "world/items/item_array.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace species_fixture {

class SpeciesWorld : public ::testing::Test {
protected:
    SpeciesWorld() {
        pandas = world.subspecies("Panda", UPanda::factory_id);
        tigers = world.subspecies("Tiger", UTiger::factory_id);
        panda_adult = world.model(pandas, 'M', 'A', {1, 1, 1});
        panda_young = world.model(pandas, 'F', 'B', {1, 1, 1});
        tiger_adult = world.model(tigers, 'F', 'A', {1, 1, 1});
        tiger_young = world.model(tigers, 'M', 'B', {1, 1, 1});
    }
    ~SpeciesWorld() override {
        order_res.deinit();
        animation_res.deinit();
        task_res.clear();
        item_array.clear();
        item_res.deinit();
    }
    // Data orders of one long step, ended by the tests.
    static void orders(std::initializer_list<const char*> names) {
        for (const char* n : names)
            test::add_order(n, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
    }
    UPanda& panda(int x, int z, bool adult = true) {
        auto& p = dynamic_cast<UPanda&>(world.add(world.record(adult ? panda_adult : panda_young), x, z));
        p.block.is_adult = adult ? 1 : 0;
        return p;
    }
    UTiger& tiger(int x, int z, bool adult = true) {
        auto& t = dynamic_cast<UTiger&>(world.add(world.record(adult ? tiger_adult : tiger_young), x, z));
        t.block.is_adult = adult ? 1 : 0;
        return t;
    }
    // Pairs two animals as a response rule does and starts the task on both.
    static void pair(Unit& a, Unit& b, uint32_t task_a, uint32_t task_b, int32_t parameter = 0) {
        a.set_task(task_a, parameter);
        b.set_task(task_b, parameter);
        a.set_partner(&b);
        b.set_partner(&a);
    }
    // The animal's task list (replacing none other).
    static void task_list(uint16_t owner, const std::string& text) {
        AnimalTaskList l;
        const std::string bytes = test::crlf(text);
        TaskRes::parse_animal_list(l, reinterpret_cast<const uint8_t*>(bytes.data()),
                                   static_cast<uint32_t>(bytes.size()));
        l.owner = owner;
        task_res.animal_lists.push_back(std::move(l));
    }
    // The running order: its name ("built-in" for one of the unit layer), item, first and second parameter.
    static bool built_in(const Unit& a) { return a.orders[0].kind == OrderQueueEntry::built_in_order; }
    static std::string order_name(const Unit& a) {
        if (!a.order_count) return "";
        return built_in(a) ? "built-in" : a.orders[0].order.definition->name;
    }
    static int order_param(const Unit& a) {
        return built_in(a) ? a.orders[0].unit_order.para1 : a.orders[0].order.para1;
    }

    test::BuiltTaskCatalogue catalogue; // before the world, whose animals bind their tasks into it
    test::AnimalWorld world;
    uint16_t pandas = 0, tigers = 0, panda_adult = 0, panda_young = 0, tiger_adult = 0, tiger_young = 0;
};

} // namespace species_fixture
