/*
 * Turns questions about a unit, given by pointer or id, into reads and writes of UVisitor fields.
 * The unit is first cast to a visitor, and any other unit gets a neutral answer: zero, null, false
 * or no change. Item questions need no unit and go straight to UVisitor's static functions.
 * VisitorAdvice keeps a reference to its visitor, so the visitor must outlive it.
 */
#include "people/visitors/visitor_answers.h"

#include "people/visitors/visitor.h"
#include "units/unit_array.h"

namespace {

// The visitor behind a unit pointer of the world's questions; null for any other unit.
const UVisitor* visitor_of(const UnitBody* unit) { return as_UVisitor(const_cast<Unit*>(unit_of(unit))); }

} // namespace

UVisitor* VisitorAnswers::visitor(uint16_t unit) { return as_UVisitor(unit_array.get(unit)); }

float VisitorAnswers::admission(const UnitBody* unit) {
    const UVisitor* v = visitor_of(unit);
    return v ? v->admission_paid : 0.0f;
}

float VisitorAnswers::spending(const UnitBody* unit) {
    const UVisitor* v = visitor_of(unit);
    return v ? v->money_spent : 0.0f;
}

void VisitorAnswers::set_spending(UnitBody* unit, float total) {
    if (UVisitor* v = as_UVisitor(unit_of(unit))) v->money_spent = total;
}

float VisitorAnswers::satisfaction(const UnitBody* unit) {
    const UVisitor* v = visitor_of(unit);
    return v ? v->get_satisfaction() : 0.0f;
}

// Kind counts from 1, so kind 2 stores 305; a kind outside 1..3 changes nothing. Just the type is
// stored here, has_balloon stays as it was.
void VisitorAnswers::set_balloon(UnitBody* unit, int kind) {
    // The colours in the order the stand hands them out.
    static constexpr uint16_t balloon_types[3] = {303, 305, 304};
    UVisitor* v = as_UVisitor(unit_of(unit));
    if (!v || kind < 1 || kind > 3) return;
    v->balloon_item_type = balloon_types[kind - 1];
}

// On false the four outputs are left untouched, so callers must test the result before using them.
bool VisitorAnswers::visitor_cells(const UnitBody* unit, int& x, int& z, int& width, int& depth) {
    const UVisitor* v = visitor_of(unit);
    if (!v || !v->zoo()) return false;
    x = v->cell_x;
    z = v->cell_z;
    width = depth = v->size;
    return true;
}

uint16_t VisitorAnswers::watched_animal(const UnitBody* unit) {
    const UVisitor* v = visitor_of(unit);
    return v ? v->watched_animal_id() : 0;
}

// Writes at most room entries but returns the whole group's size: with 5 members and room for 3,
// three are filled and 5 is returned.
int VisitorAnswers::group_members(UnitBody* unit, UnitBody** members, int room) {
    const UVisitor* v = visitor_of(unit);
    if (!v || !v->group) return 0;
    const int count = v->group->count;
    for (int k = 0; k < count && k < room; ++k) members[k] = unit_array.get(v->group->members[k]);
    return count;
}

UnitBody* VisitorAnswers::group_leader(const UnitBody* unit) {
    const UVisitor* v = visitor_of(unit);
    return v ? v->get_group_leader() : nullptr;
}

OpinionVisitor* VisitorAnswers::opinion_visitor(uint16_t unit_id) {
    UVisitor* v = as_UVisitor(unit_array.get(unit_id));
    return v ? &v->opinion_side : nullptr;
}

VisitorAdvice::VisitorAdvice(const UVisitor& v) : visitor(v) {}

const char* VisitorAdvice::display_name() const {
    return name.get([this] { return visitor.get_display_name(); });
}

char VisitorAdvice::gender() const { return visitor.get_gender(); }

// The cast to Unit comes before the pointer loses its type, so whoever takes it back must read it
// as a const Unit*.
const void* VisitorAdvice::expression_context() const { return static_cast<const Unit*>(&visitor); }

void VisitorAnswers::collect_nearby_items(Zoo& zoo, int x, int z, DynArray& list, int margin) {
    UVisitor::collect_nearby_items(zoo, x, z, list, margin);
}

uint32_t VisitorAnswers::item_task(const Item& item) { return UVisitor::get_item_task(item, nullptr); }
