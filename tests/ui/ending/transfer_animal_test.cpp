// The animal transfer screen over a small park of the animal tests: the rows sorted by name without case,
// the first animal picked, the badge of an animal inside an item, the move into the profile's records up to
// MAXNUM with the firm's asset lowered by the price (none without a firm), and an animal gone since the rows
// were built skipped.
#include "animals/animal.h"
#include "data/living/species_res.h"
#include "game/career/player_profile.h"
#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "tests/support/animals/animal_world.h"
#include "ui/ending/transfer_animal_panel.h"
#include "units/unit_array.h"
#include "view/zoo_view.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs the transfer panel on a park whose animals share one model and differ in name and place.
// The price of 1200 and the limit of two records are small known values that the tests count with.
class TransferScreen : public ::testing::Test {
protected:
    void SetUp() override {
        zebra = world.subspecies("Zebra", 5);
        model = world.model(zebra, 'M', 'A', {2, 1, 2});
        species_res.get_subspecies(zebra)->price = 1200.0f;
        // The animal world's park is made the one in view, and the firm below is added under the
        // same zoo id.
        zoo_view.zoo_id = int16_t(world.park.zoo.zoo_id);
        firm_constants.max_animal_records = 2;
        player_profile.init();
        ASSERT_EQ(transfer_animal_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    }
    void TearDown() override {
        transfer_animal_panel.deinit();
        zoo_view.zoo_id = 0;
        // The limit goes back to its default before the profile is initialised again, the same
        // order as in SetUp.
        firm_constants = FirmConstants{};
        player_profile.init();
        firm_array.clear();
    }
    UAnimal& add(const char* name, int x) {
        UAnimal& a = world.add(world.record(model), x, 2);
        a.set_name(name);
        return a;
    }
    // Reads the rows back through the unit ids they hold. A row that finds no animal, such as the
    // placeholder with id 0, shows as "-".
    std::vector<std::string> row_names() const {
        std::vector<std::string> names;
        for (const TransferAnimalPanel::Row& r : transfer_animal_panel.rows) {
            const UAnimal* a = TransferAnimalPanel::zoo_animal(r.animal);
            names.push_back(a ? a->get_display_name() : "-");
        }
        return names;
    }

    test::AnimalWorld world;
    uint16_t zebra = 0, model = 0;
};

// "ann" and "Ann" come before each other in neither direction, as a sort needs for equal names.
// "[x" before "a" shows that letters are compared in lower case: '[' lies between 'Z' and 'a', so
// in upper case it would come after.
TEST_F(TransferScreen, NamesCompareByLettersWithoutCase) {
    struct Row {
        const char* a;
        const char* b;
        bool before;
    } rows[] = {{"bob", "Cleo", true}, {"Cleo", "bob", false}, {"Bert", "bob", true}, {"ann", "Ann", false},
                {"Ann", "ann", false}, {"Al", "Alma", true},   {"[x", "a", true}};
    for (const Row& r : rows) EXPECT_EQ(TransferAnimalPanel::name_before(r.a, r.b), r.before) << r.a << " " << r.b;
}

TEST_F(TransferScreen, RowsSortedAndTheFirstPicked) {
    add("cleo", 1);
    add("Bert", 2);
    const UAnimal& alma = add("Alma", 3);
    add("bob", 4);
    transfer_animal_panel.open();
    EXPECT_EQ(row_names(), (std::vector<std::string>{"Alma", "Bert", "bob", "cleo"}));
    // The pick is checked by unit id, as Alma was added third and only the sort brings her to the
    // top.
    EXPECT_EQ(transfer_animal_panel.selected_unit, alma.id);
    EXPECT_EQ(transfer_animal_panel.rows[0].button->pressed, 1);
    EXPECT_EQ(transfer_animal_panel.row_bar.range, 0) << "seven rows show without scrolling";
}

// An empty park still gets one row, with animal 0. Nothing is picked, and a transfer has to fail
// instead of acting on id 0.
TEST_F(TransferScreen, AnEmptyParkHasOnePlaceholderAndNoPick) {
    transfer_animal_panel.open();
    ASSERT_EQ(transfer_animal_panel.rows.size(), 1u);
    EXPECT_EQ(transfer_animal_panel.rows[0].animal, 0);
    EXPECT_EQ(transfer_animal_panel.selected_unit, 0);
    EXPECT_FALSE(transfer_animal_panel.transfer_selected());
}

TEST_F(TransferScreen, MovesIntoTheRecordsUpToMaxnumAndPaysTheFirm) {
    Firm* firm = firm_array.add(int16_t(world.park.zoo.zoo_id), "Harbour Zoo");
    ASSERT_NE(firm, nullptr);
    // The park points to its firm by id, and that link is how the price finds the firm. The
    // balance is read before the first transfer so that the end can be compared with it.
    world.park.zoo.firm_id = firm->id;
    const float asset = firm->accounts[1];
    add("Alma", 1);
    add("Bert", 2);
    add("Cleo", 3);
    transfer_animal_panel.open();
    EXPECT_TRUE(transfer_animal_panel.transfer_selected());
    // A transfer leaves the rows to be built again by its caller. The rebuild also picks the next
    // animal, so the second call moves Bert without a click.
    transfer_animal_panel.rebuild_rows();
    EXPECT_EQ(row_names(), (std::vector<std::string>{"Bert", "Cleo"}));
    EXPECT_TRUE(transfer_animal_panel.transfer_selected());
    transfer_animal_panel.rebuild_rows();
    EXPECT_EQ(player_profile.animals.count(), 2);
    EXPECT_TRUE(player_profile.animals.full());
    EXPECT_FALSE(transfer_animal_panel.transfer_selected()) << "MAXNUM reached";
    transfer_animal_panel.rebuild_rows();
    EXPECT_EQ(row_names(), (std::vector<std::string>{"Cleo"}));
    // Two transfers cost 2 * 1200 = 2400. The third was refused at the limit, so it takes no money
    // and Cleo stays in the park.
    EXPECT_FLOAT_EQ(firm->accounts[1], asset - 2 * 1200.0f);
}

TEST_F(TransferScreen, WithoutAFirmNothingIsPaid) {
    // A firm id of 0 means the park has no firm; the animal still moves into the records.
    world.park.zoo.firm_id = 0;
    add("Alma", 1);
    transfer_animal_panel.open();
    EXPECT_TRUE(transfer_animal_panel.transfer_selected());
    EXPECT_EQ(player_profile.animals.count(), 1);
}

TEST_F(TransferScreen, AnAnimalGoneSinceTheRowsIsSkipped) {
    UAnimal& alma = add("Alma", 1);
    transfer_animal_panel.open();
    alma.zoo_index = uint16_t(world.park.zoo.zoo_id + 1); // left for another park
    // The row still holds Alma's id, so the transfer has to look her up in the park again. It
    // fails and writes no record.
    EXPECT_FALSE(transfer_animal_panel.transfer_selected());
    EXPECT_EQ(player_profile.animals.count(), 0);
}

TEST_F(TransferScreen, AnAnimalInsideAnItemShowsTheItemsBadge) {
    UAnimal& alma = add("Alma", 1);
    add("Bert", 2);
    alma.inside_item = 999999; // no such item: the general badge
    EXPECT_EQ(TransferAnimalPanel::row_icon(alma), "_");
    transfer_animal_panel.open();
    EXPECT_EQ(transfer_animal_panel.selected_unit, alma.id) << "the first row is picked whatever it is";
    const SubspeciesInfo* sub = species_res.get_subspecies(zebra);
    ASSERT_NE(sub, nullptr);
    // Out of the item, the badge is the name of the animal's subspecies again.
    alma.inside_item = 0;
    EXPECT_EQ(TransferAnimalPanel::row_icon(alma), sub->name);
}

} // namespace
