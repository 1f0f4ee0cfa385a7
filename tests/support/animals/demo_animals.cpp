/*
 * Checks demo orders against an animation group by looking up the mapping of every sub-order's
 * action.
 */
#include "tests/support/animals/demo_animals.h"

#include "data/living/animation_res.h"
#include "data/living/order_res.h"

namespace test {

void expect_own_actions(const char* group_name, std::initializer_list<const char*> orders, int condition) {
    const int16_t group = animation_res.find_group(group_name);
    ASSERT_GT(group, 0);
    for (const char* name : orders) {
        const uint16_t index = order_res.find_order(name);
        ASSERT_GT(index, 0) << name;
        const OrderDef* def = order_res.get(index);
        // An order without sub-orders would pass the loop below with nothing checked.
        ASSERT_FALSE(def->sub_orders.empty()) << name;
        for (const SubOrderDef& s : def->sub_orders) {
            const AnimationMapping* m = animation_res.find_mapping(group, s.action, condition, 0);
            ASSERT_NE(m, nullptr) << name << " " << s.name;
            // A fallback to IDLE is reported without stopping, so one run lists them all.
            EXPECT_STRNE(m->anim_name, "IDLE") << name << " " << s.name;
        }
    }
}

} // namespace test
