/*
 * Records what the visitors show and post as plain strings that a test can compare, and places
 * factory-made visitors in the park's small zoo.
 */
#include "tests/support/people/visitor_fixtures.h"

#include "units/unit_array.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace test {

void VisitorGame::show_amount(const Unit& unit, float amount, uint32_t colour) {
    char text[64];
    // Unit 7 with 2.5 in colour 0xFF00FF00 is kept as "7 2.5 FF00FF00".
    std::snprintf(text, sizeof text, "%d %g %08X", unit.id, static_cast<double>(amount), colour);
    amounts.push_back(text);
}

void VisitorGame::post_visitor_message(int type, const Unit& unit, const Zoo&, const char* visitor, const char* item) {
    messages.push_back(std::to_string(type) + " " + std::to_string(unit.id) + " " + visitor + "|" + item);
}

UVisitor& VisitorPark::add_visitor(int x, int z, char gender, UVisitor* join) {
    Unit* u = unit_array.add_visitor(people.small.index, x, z, gender, nullptr, join);
    EXPECT_NE(u, nullptr);
    people.small.list_unit(*u);
    return *as_UVisitor(u);
}

} // namespace test
