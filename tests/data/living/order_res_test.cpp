// Data orders from ORDER.RES, and the order and sub-order descriptions.
#include "data/living/order_desc_res.h"
#include "data/living/order_res.h"
#include "data/park/item_res.h"
#include "data/unit_script_side.h"
#include "render3d/mesh/bone_name_res.h"

#include "tests/data/catalogue_fixture.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Codes that the parser stores for the action names IDLE, WALK and EAT_EAT. An unknown action name
// also gives 0, so 0 alone does not prove that IDLE was recognised.
constexpr int idle = 0, walk = 1, eat_eat = 19;

// Runs the parser through the global order_res, with item_res filled so that item names in a
// script can be resolved. Both are shared by the whole program, so TearDown empties them before
// the next test.
class Orders : public ::testing::Test {
protected:
    // CarriedItem depends on these numbers: ItemType FOOD must come out as 2 and ItemName HAY_BALE
    // as 3.
    void SetUp() override {
        const test::ItemCatalogueBuilder catalogue(2, 3);
        catalogue.type(2).name = "FOOD";
        catalogue.item(3, "HAY_BALE", 0, 0, 0, 0);
    }
    void TearDown() override {
        order_res.deinit();
        item_res.deinit();
    }
    // Parses one script as the only entry and returns it as order 1, because order numbers start
    // at 1. A second call in the same test replaces the first order, so finish with the returned
    // reference before reading again.
    const OrderDef& read(const std::string& text, const std::string& entry = "TEST") {
        order_res.read_sections({{entry, test::crlf(text)}});
        return *order_res.get(1);
    }
};

TEST_F(Orders, NameFromThePathBeforeTheFirstDot) {
    // The folders before the last backslash go, and so does everything from the first dot, which
    // takes both .ORD and .TXT away.
    EXPECT_STREQ(read("", "ANIMAL\\ZEBRA\\ORDER_EAT.ORD.TXT").name, "ORDER_EAT");
    EXPECT_STREQ(read("", "Order_Drink").name, "Order_Drink");
    // Of 40 characters the first 32 are kept.
    EXPECT_STREQ(read("", std::string(40, 'N')).name, std::string(32, 'N').c_str());
}

TEST_F(Orders, DefaultsWithoutKeys) {
    // The sub-order block sits inside the braces of the order block. Both are empty, so every
    // value checked below is a default.
    const OrderDef& o = read("IsMoving true\n[OrderInfo]\n{\n[SubOrderInfo]\n{\n}\n}\n");
    EXPECT_EQ(o.flags, order_can_interrupt | order_should_advance_state); // keys before [OrderInfo] are ignored
    EXPECT_EQ(o.animation_speed, 0.0f);
    // A fatal check, because indexing sub_orders[0] on an empty list would be undefined.
    ASSERT_EQ(o.sub_order_count(), 1);
    const SubOrderDef& s = o.sub_orders[0];
    EXPECT_EQ(s.end_condition, sub_order_anim_end); // ends when its animation ends
    EXPECT_EQ(s.flags, sub_order_looping);          // and loops
    EXPECT_STREQ(s.name, "");
    EXPECT_EQ(s.effect_count, 0);
}

TEST_F(Orders, OrderKeys) {
    // Key words and the words true and false are matched in any case, and an unknown key is
    // skipped without ending the block.
    const OrderDef& o = read(R"(// a moving order
[OrderInfo]
{
  StandardServerOrderName   STD_SERVER_ORDER_WITH_A_NAME_FAR_TOO_LONG
  ismoving TRUE
  CanInterrup false
  AnimationSpeed 1.5
  CheckWidth 3
  CheckLength 4
  BoundLength 10.5
  BoundWidth 6
  BoundDepth 2.25
  ShouldAdvanceState no
  UnknownKey 5
}
[SubOrderInfo]
)");
    // The stored name is cut to its first 32 characters.
    EXPECT_STREQ(o.server_order_name, "STD_SERVER_ORDER_WITH_A_NAME_FAR");
    // Both default flags must be gone. CanInterrup is cleared by the exact word false, while
    // ShouldAdvanceState is cleared by "no" as well; FileFoundInAnyCaseAndMissingFileLeavesItEmpty
    // shows that "no" would leave CanInterrup set.
    EXPECT_EQ(o.flags, order_is_moving);
    EXPECT_FLOAT_EQ(o.animation_speed, 1.5f);
    EXPECT_EQ(o.check_width, 3);
    EXPECT_EQ(o.check_length, 4);
    EXPECT_FLOAT_EQ(o.bound_length, 10.5f);
    EXPECT_FLOAT_EQ(o.bound_width, 6.0f);
    EXPECT_FLOAT_EQ(o.bound_depth, 2.25f);
    EXPECT_EQ(o.sub_order_count(), 0); // after the closing brace nothing is read
}

// One row of the table below: the keys to put inside a sub-order block and the check to run on the
// parsed result.
struct SubOrderCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    const char* keys;
    // A plain function pointer, so the lambdas given for it cannot capture anything.
    void (*check)(const SubOrderDef& s);
};

// Joins the fixture and its clean-up with the table row, which the test reads through GetParam().
class SubOrderKeys : public Orders, public ::testing::WithParamInterface<SubOrderCase> {};

TEST_P(SubOrderKeys, Read) {
    // Bone names have to be loaded before the script is read, since a PE line stores the number of
    // its bone as well as the name.
    bone_name_res.init(bone_name_seeds, bone_name_seed_count);
    // Wraps the keys in the smallest valid order, so a table row holds nothing but what belongs to
    // the sub-order.
    const OrderDef& o = read(std::string("[OrderInfo]\n{\n[SubOrderInfo]\n{\n") + GetParam().keys + "\n}\n}\n");
    ASSERT_EQ(o.sub_order_count(), 1);
    GetParam().check(o.sub_orders[0]);
    bone_name_res.deinit();
}

// Every row becomes a test of its own with a fresh fixture, so no row sees the orders of another.
// The lambda at the end supplies the test names.
INSTANTIATE_TEST_SUITE_P(
    OrderRes, SubOrderKeys,
    ::testing::Values(
        SubOrderCase{"NameAndAction", "SubOrderName  Eat some hay\nActionName EAT_EAT  \n",
                     [](const SubOrderDef& s) {
                         // The value runs to the end of the line: the spaces inside it stay, the
                         // extra one in front is dropped.
                         EXPECT_STREQ(s.name, "Eat some hay");
                         // The spaces after EAT_EAT must not spoil the look-up.
                         EXPECT_EQ(s.action, eat_eat);
                     }},
        SubOrderCase{"DefaultNameAndUnknownAction", "SubOrderName default\nActionName NO_SUCH_ACTION\n",
                     [](const SubOrderDef& s) {
                         // The word "default" stands for the default value, here an empty name,
                         // and is not stored as text.
                         EXPECT_STREQ(s.name, "");
                         EXPECT_EQ(s.action, 0);
                     }},
        SubOrderCase{"EmptyNameTakesNoOtherLine", "SubOrderName\nActionName WALK\n",
                     [](const SubOrderDef& s) {
                         // A key with no value ends at its own line. If the parser looked further
                         // for a word, the name would become "ActionName" and WALK would be lost.
                         EXPECT_STREQ(s.name, "");
                         EXPECT_EQ(s.action, walk);
                     }},
        SubOrderCase{"LongNameCut", "SubOrderName 0123456789012345678901234567890123456789\n",
                     [](const SubOrderDef& s) { EXPECT_STREQ(s.name, "01234567890123456789012345678901"); }},
        SubOrderCase{"PlayToNeverBelowPlayFrom", "PlayFrom 500\nPlayTo 200\n",
                     [](const SubOrderDef& s) {
                         // PlayTo 200 lies before PlayFrom 500, so it is raised to 500 and the
                         // range becomes empty instead of negative.
                         EXPECT_EQ(s.play_from, 500);
                         EXPECT_EQ(s.play_to, 500);
                     }},
        SubOrderCase{"PlayDefaults", "PlayFrom default\nPlayTo 300\n",
                     [](const SubOrderDef& s) {
                         // "default" gives 0 here, and the PlayTo after it is still read.
                         EXPECT_EQ(s.play_from, 0);
                         EXPECT_EQ(s.play_to, 300);
                     }},
        SubOrderCase{"NotLooping", "Looping false\n", [](const SubOrderDef& s) { EXPECT_EQ(s.flags, 0); }},
        SubOrderCase{"Process", "Process PlayTimeEnd\nProcess NotAWord\n",
                     [](const SubOrderDef& s) { EXPECT_EQ(s.end_condition, sub_order_play_time_end); }},
        SubOrderCase{"ProcessProgram", "Process Program\n",
                     [](const SubOrderDef& s) { EXPECT_EQ(s.end_condition, sub_order_program); }},
        SubOrderCase{"SnapToUnitByPara2", "SnapType UNIT PARA2\n",
                     [](const SubOrderDef& s) {
                         // The mask limits the comparison to the low four flag bits; the number
                         // from PARA2 is checked apart, through snap_source().
                         EXPECT_EQ(s.flags & 0x0F, sub_order_looping | sub_order_snap_given | sub_order_snap_unit);
                         EXPECT_EQ(s.snap_source(), 2);
                     }},
        SubOrderCase{"SnapWithoutSourceKeepsTheNextKey", "SnapType ITEM\nTurnTo DIR_W\n",
                     [](const SubOrderDef& s) {
                         // No PARA word follows ITEM, so the source stays 0 and the parser must
                         // leave TurnTo on the next line alone. The turn of 6 proves that it was
                         // still read as a key.
                         EXPECT_EQ(s.flags & 0x0F, sub_order_looping | sub_order_snap_given | sub_order_snap_item);
                         EXPECT_EQ(s.snap_source(), 0);
                         EXPECT_EQ(s.turn, 6);
                     }},
        SubOrderCase{"SnapNone", "SnapType NONE PARA3\n",
                     [](const SubOrderDef& s) {
                         // Compared without a mask: NONE counts as a given snap type but sets
                         // neither unit nor item, and its PARA3 is dropped.
                         EXPECT_EQ(s.flags, sub_order_looping | sub_order_snap_given);
                         EXPECT_EQ(s.snap_source(), 0);
                     }},
        SubOrderCase{"TurnHeadAndItemOrder", "TurnTo DIR_E\nHeadLook Disable\nItemOrderName ORDER_DOOR_OPEN\n",
                     [](const SubOrderDef& s) {
                         EXPECT_EQ(s.turn, 2);
                         // The mask leaves out the looping flag, which is on by default.
                         EXPECT_EQ(s.flags & 0xC0, sub_order_head_look_disable);
                         EXPECT_STREQ(s.item_order_name, "ORDER_DOOR_OPEN");
                     }},
        SubOrderCase{"TwoEffectsAThirdDropped",
                     "PE dust 3 bip01\nPE water_drops_with_a_long_long_name_cut 200 Bip01 Head\n"
                     "PE sparkle 1 bip01 L Hand\nLooping false\n",
                     [](const SubOrderDef& s) {
                         // There is room for two effects, and a third PE line is dropped without
                         // disturbing the first two.
                         ASSERT_EQ(s.effect_count, 2);
                         EXPECT_STREQ(s.effects[0].script, "dust");
                         EXPECT_EQ(s.effects[0].number, 3);
                         EXPECT_STREQ(s.effects[0].bone_name, "bip01");
                         EXPECT_EQ(s.effects[0].bone, 7u); // the seeded "bip01", found in any case
                         // Script names are cut to 32 characters.
                         EXPECT_STREQ(s.effects[1].script, "water_drops_with_a_long_long_nam");
                         EXPECT_EQ(s.effects[1].number, 200);
                         // The bone name is a single word, so "Head" is not part of it, and the
                         // spelling of the script is kept even though the look-up ignores case.
                         EXPECT_STREQ(s.effects[1].bone_name, "Bip01");
                         EXPECT_EQ(s.effects[1].bone, 7u);
                         EXPECT_EQ(s.flags & sub_order_looping, 0); // read on after the dropped line
                     }},
        SubOrderCase{"CarriedItemDefaults", "[CarryItemInfo]\n{\nCarryType MOUTH\n}\n",
                     [](const SubOrderDef& s) {
                         // CarryType stands directly in the block, without an [AttachInfo]
                         // heading, and is read all the same.
                         ASSERT_EQ(s.carried.size(), 1u);
                         const CarryItemDef& c = s.carried[0];
                         EXPECT_EQ(c.carry_point, 4);
                         EXPECT_EQ(c.time, 1000);
                         // Fading in is on by default. The attach flag is missing because only an
                         // [AttachInfo] heading sets it.
                         EXPECT_EQ(c.flags, carry_fade_in);
                         EXPECT_EQ(c.item_type, 0);
                         EXPECT_EQ(c.item, 0);
                     }},
        SubOrderCase{"CarriedItem",
                     "[CarryItemInfo]\n{\n[AttachInfo]\n{\nCarryType PANDAMOUTH\nTime 250\nItemType FOOD\n"
                     "ItemName HAY_BALE\nFadeIn 0\nFadeOut 3\n}\n}\n[CarryItemInfo]\n{\n[AttachInfo]\n[DetachInfo]\n"
                     "Time default\nItemType default\nItemName NOT_AN_ITEM\nCarryType NOWHERE\n}\nActionName IDLE\n",
                     [](const SubOrderDef& s) {
                         // Each [CarryItemInfo] block adds an entry, in the order of the script.
                         ASSERT_EQ(s.carried.size(), 2u);
                         const CarryItemDef& c = s.carried[0];
                         EXPECT_EQ(c.carry_point, 16);
                         EXPECT_EQ(c.time, 250);
                         EXPECT_EQ(c.item_type, 2);
                         EXPECT_EQ(c.item, 3);
                         // FadeIn 0 clears the default flag, and FadeOut 3 sets its own, so a
                         // number other than 1 also counts as on.
                         EXPECT_EQ(c.flags, carry_attach | carry_fade_out);
                         const CarryItemDef& d = s.carried[1];
                         // The block names [AttachInfo] and then [DetachInfo]; the later heading
                         // takes the attach flag away again, which leaves only the default.
                         EXPECT_EQ(d.flags, carry_fade_in);
                         // "default" restores 1000 for the time and 0 for the item type, while
                         // unknown item and carry names also end as 0.
                         EXPECT_EQ(d.time, 1000);
                         EXPECT_EQ(d.item_type, 0);
                         EXPECT_EQ(d.item, 0);
                         EXPECT_EQ(d.carry_point, 0);
                         EXPECT_EQ(s.action, idle);
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Orders, FileFoundInAnyCaseAndMissingFileLeavesItEmpty) {
    test::TempGameDir dir;
    // With no file present init leaves an empty catalogue, and look-ups must still work on it.
    order_res.init();
    EXPECT_EQ(order_res.count(), 0);
    // 0 means not found, which is free for that use because the first order is number 1.
    EXPECT_EQ(order_res.find_order("ORDER_EAT"), 0);

    dir.write("RESOURCE/ORDER.RES",
              test::pack_image({{"ORDER_EAT", test::crlf("[OrderInfo]\n{\nCanInterrup no\n}\n")},
                                {"ORDER_DOOR_OPEN", test::crlf("[OrderInfo]\n{\nCanInterrup false\n}\n")}},
                               tools::PackKind::long_names));
    // Called again without deinit in between: it has to pick up the file that has appeared since.
    order_res.init();
    ASSERT_EQ(order_res.count(), 2);
    // Orders are numbered by their place in the file, and names are compared without regard to
    // case.
    EXPECT_EQ(order_res.find_order("order_eat"), 1);
    EXPECT_EQ(order_res.find_order("Order_Door_Open"), 2);
    EXPECT_EQ(order_res.get(2)->index, 2);
    // Anything but "false" leaves an order interruptible.
    EXPECT_TRUE(order_res.get(1)->flags & order_can_interrupt);
    // Only the second order says "false"; the first says "no" and stays interruptible.
    EXPECT_FALSE(order_res.get(2)->flags & order_can_interrupt);
    order_res.deinit();
    EXPECT_EQ(order_res.count(), 0);
}

// The units layer knows one built-in order.
struct EatOrderScripts : UnitScriptSide {
    // 41 lies outside the two data orders of the fixture, so a text found under it can only come
    // from a unit order row. 0 means an unknown name.
    int unit_order(const char* name) override { return std::strcmp(name, "UNIT_ORDER_EAT") == 0 ? 41 : 0; }
};

// Fills the two description tables from files while both sources of order numbers are ready:
// order_res for data orders and the fake script side for unit orders.
class Descriptions : public ::testing::Test {
protected:
    void SetUp() override {
        // ORDER_EAT becomes order 1 and ORDER_DRINK order 2, the numbers by which the tests look
        // up texts. The scripts can be empty because only the names matter here.
        order_res.read_sections({{"ORDER_EAT", ""}, {"ORDER_DRINK", ""}});
        test::write_std_set(
            dir,
            {
                {"ORDDESC", test::table_image(
                                order_desc_columns,
                                {
                                    {{"NAME", "order_eat"}, {"UNITORDER", "N"}, {"TEXT", "Eating"}},                // 1
                                    {{"NAME", "ORDER_EAT"}, {"UNITORDER", ""}, {"TEXT", "Eating again"}},           // 2
                                    {{"NAME", "UNIT_ORDER_EAT"}, {"UNITORDER", "y"}, {"TEXT", "Looking for food"}}, // 3
                                    {{"NAME", "ORDER_DRINK"}, {"UNITORDER", "N"}, {"TEXT", "   "}},                 // 4
                                    {{"NAME", "ORDER_NONE"}, {"UNITORDER", "N"}, {"TEXT", "Caf\xC3\xA9 break"}},    // 5
                                    {{"NAME", "UNIT_ORDER_NONE"}, {"UNITORDER", "Y"}, {"TEXT", "Nothing"}},         // 6
                                })},
                {"SORDDESC", test::table_image(sub_order_desc_columns,
                                               {
                                                   {{"NAME", "IDLE"}, {"TEXT", "Standing"}},
                                                   {{"NAME", "WALK"}, {"TEXT", ""}},
                                                   {{"NAME", "ANY NAME"}, {"TEXT", "Waiting"}},
                                               })},
            });
        // Must come after the orders and the files are in place, since the rows name orders that
        // have to be turned into numbers.
        test::with_std_set([] {
            order_desc_res.init();
            sub_order_desc_res.init();
        });
    }
    void TearDown() override {
        sub_order_desc_res.deinit();
        order_desc_res.deinit();
        order_res.deinit();
    }
    EatOrderScripts scripts;
    // Declared after scripts because it refers to it; members are destroyed in reverse, so the
    // installation ends while the object still exists.
    test::Installed<UnitScriptSide> scripts_scope{scripts};
    test::TempGameDir dir;
};

TEST_F(Descriptions, OrderTexts) {
    // Rows are kept even when they repeat an order or name an unknown one.
    ASSERT_EQ(order_desc_res.count(), 6);
    // Two rows for one order: the first; a data order and a unit order are told apart by the flag.
    EXPECT_STREQ(order_desc_res.find(1, 0)->text(), "Eating");
    // The flag in this row is a small "y", which counts like "Y".
    EXPECT_STREQ(order_desc_res.find(41, 1)->text(), "Looking for food");
    // Number and flag must both match, so 41 as a data order and 1 as a unit order find nothing.
    EXPECT_EQ(order_desc_res.find(41, 0), nullptr);
    EXPECT_EQ(order_desc_res.find(1, 1), nullptr);
    // A blank text is null.
    EXPECT_EQ(order_desc_res.find(2, 0)->text(), nullptr);
    // Unknown names give order 0 with their flag; texts come from code page 850.
    EXPECT_STREQ(order_desc_res.find(0, 0)->text(), "Caf\xE9 break");
    EXPECT_STREQ(order_desc_res.find(0, 1)->text(), "Nothing");
    EXPECT_EQ(order_desc_res.get(3)->unit_order, 1);
    // An empty UNITORDER cell means a data order.
    EXPECT_EQ(order_desc_res.get(2)->unit_order, 0);
}

TEST_F(Descriptions, SubOrderTextsByActionCode) {
    ASSERT_EQ(sub_order_desc_res.count(), 3);
    // An action code picks a row by position, code 0 being the first row.
    EXPECT_STREQ(sub_order_desc_res.text(idle), "Standing");
    EXPECT_EQ(sub_order_desc_res.text(walk), nullptr);
    // The third row answers to code 2 although its name is no action, which shows that the NAME
    // column plays no part.
    EXPECT_STREQ(sub_order_desc_res.text(2), "Waiting");
    // Codes past the last row or below 0 give null instead of reading outside the table.
    EXPECT_EQ(sub_order_desc_res.text(3), nullptr);
    EXPECT_EQ(sub_order_desc_res.text(-1), nullptr);
}

} // namespace
