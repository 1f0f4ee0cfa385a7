#pragma once
// The economy tests' firms and groups: constants set in code, groups and firms made without a zoo (the
// firm entered in its group by hand), and everything emptied afterwards.
#include "game/economy/economy_constants.h"
#include "game/economy/economy_install.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/game_clock.h"
#include "platform/byte_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace test {

class Economy : public ::testing::Test {
protected:
    void SetUp() override {
        firm_constants.standard_fee = 12.0f;
        firm_constants.max_messages = 5;
        group_constants.credit_asset_base = 50000.0f;
        group_constants.credit_multiplier = 2.0f;
        clock_constants.days_per_month = 1;
    }
    void TearDown() override { clear_economy(); }

    // A new group with that cash and a new firm in it.
    Firm& firm_in_group(float cash) {
        const uint16_t g = group_array.add(cash);
        Firm* f = firm_array.add(0, "Test Zoo");
        f->group_index = static_cast<int16_t>(g);
        group_array.get(g)->add_firm(f->id);
        return *f;
    }
    static Group& group_of(Firm& f) { return *f.group(); }

    template <class Record>
    static std::vector<uint8_t> image_of(const Record& r) {
        ByteWriter out;
        r.write_image(out);
        return out.take();
    }
};

} // namespace test
