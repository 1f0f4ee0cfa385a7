#pragma once
// A firm for a test's zoo in a group of its own holding the cash given, so that the game's own economy
// answers what the zoo's group can afford and what its firm has researched (an item without a research amount
// is free). The firms and groups are emptied when it goes.
//     test::ParkFirm firm(*zoo, 5000.0f);
//     firm.group().accounts[0] = 20.0f; // too little for most
#include "game/economy/economy_install.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "world/park/zoo.h"

namespace test {

class ParkFirm {
public:
    explicit ParkFirm(Zoo& zoo, float cash = Group::cash_ceiling) {
        zoo.group_id = group_array.add(cash);
        firm = firm_array.add(static_cast<int16_t>(zoo.zoo_id), "Park");
    }
    ~ParkFirm() { clear_economy(); }
    ParkFirm(const ParkFirm&) = delete;
    ParkFirm& operator=(const ParkFirm&) = delete;

    Group& group() const { return *firm->group(); }

    Firm* firm = nullptr;
};

} // namespace test
