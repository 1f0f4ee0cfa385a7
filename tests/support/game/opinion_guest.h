#pragma once
// A visitor as the opinion list sees it: a unit id, its two lists of opinion ids and the firm of its zoo.
#include "data/living/opinion_res.h"

#include <cstdint>
#include <vector>

namespace test {

struct OpinionGuest : OpinionVisitor {
    uint16_t id = 9;
    std::vector<uint16_t> lists[2];
    OpinionFirm* zoo_firm = nullptr;
    uint16_t unit_id() const override { return id; }
    std::vector<uint16_t>& opinion_ids(int list) override { return lists[list]; }
    OpinionFirm* firm() override { return zoo_firm; }
    const void* expression_context() const override { return this; }
};

} // namespace test
