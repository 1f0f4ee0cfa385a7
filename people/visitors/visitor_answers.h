#pragma once
// The visitors' answers to what the park world and the opinion store ask of them (installed by
// install_people), and what the advice reads of a visitor being inspected.
#include "data/media/advice_res.h"
#include "data/people_side.h"
#include "world/visitor_side.h"

#include <string>

class UVisitor;

class VisitorAnswers : public VisitorSide, public PeopleSide {
public:
    // VisitorSide
    UVisitor* visitor(uint16_t unit) override;
    float admission(const UnitBody* visitor) override;
    float spending(const UnitBody* visitor) override;
    void set_spending(UnitBody* visitor, float total) override;
    float satisfaction(const UnitBody* visitor) override;
    bool visitor_cells(const UnitBody* visitor, int& x, int& z, int& width, int& depth) override;
    uint16_t watched_animal(const UnitBody* visitor) override;
    // The balloon's item type (kind 1..3) the stand hands the visitor.
    void set_balloon(UnitBody* visitor, int kind) override;
    int group_members(UnitBody* visitor, UnitBody** members, int room) override;
    UnitBody* group_leader(const UnitBody* visitor) override;
    void collect_nearby_items(Zoo& zoo, int x, int z, DynArray& list, int margin) override;
    uint32_t item_task(const Item& item) override;

    // PeopleSide
    OpinionVisitor* opinion_visitor(uint16_t unit_id) override;
};

// A visitor as the advice reads it: its kind, name and gender; the conditions read the visitor.
class VisitorAdvice : public AdviceUnit {
public:
    explicit VisitorAdvice(const UVisitor& v);
    int advice_kind() const override { return advice_visitor; }
    // Read when first asked: the thought-balloon counts ask every visitor for no name.
    const char* display_name() const override;
    char gender() const override;
    const void* expression_context() const override;

private:
    const UVisitor& visitor;
    AdviceNameOnce name;
};
