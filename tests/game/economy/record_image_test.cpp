/*
 * Checks the fixed-size byte images in which firms and groups are saved. A filled record is
 * written, read into a blank one and written again, and both images must match. The refusal tests
 * damage a valid image at one place and require the read to fail with the receiving record
 * unchanged. One link is checked later than the others: a firm may name a zoo that does not exist
 * yet, and the firm list reports whether the zoos are there.
 */
#include "tests/game/economy/economy_fixture.h"
#include "world/zoo_list.h"

#include <cstring>
#include <functional>

namespace {

// Puts a little-endian value into an image at an offset.
template <class T>
void poke(std::vector<uint8_t>& image, size_t at, T value) {
    // Copied bytewise because fields in the image need not be aligned. The type given by the
    // caller decides how many bytes are overwritten, and nothing checks that they fit, so the
    // offset must leave room for them.
    std::memcpy(image.data() + at, &value, sizeof value);
}

class RecordImage : public test::Economy {
protected:
    void SetUp() override {
        test::Economy::SetUp();
        // Group and zoo come before the firm, which refers to both by number. The refusal cases
        // rely on these being number 1.
        group_array.add(30000.0f);
        zoo_list.add(nullptr, 1, 8, 8);
        firm = firm_array.add(1, "Harbour Park");
        fill_firm();
        fill_group();
    }
    void TearDown() override {
        test::Economy::TearDown();
        // The zoo list is global, so it is emptied here to let the next test's zoo get index 1
        // again.
        zoo_list.clear();
    }

    // Something in every kind of field, so that a field read or written out of place shows.
    void fill_firm() {
        Firm& f = *firm;
        f.entrance_item = 77;
        f.gate_items[0] = 78;
        f.gate_items[3] = 81;
        f.gate_count = 2;
        f.new_message = 1;
        f.applicants_renewed = 640.0f;
        f.rating_cache = 55.5f;
        f.staff_count_cache = 4;
        f.opinion_count_cache = 3.0f;
        f.fee = 14.5f;
        f.departed_satisfaction = 61.0f;
        f.reserved_97 = 0x5A;
        f.reserved_155 = 0xA5;
        f.reserved_178[2] = 0x33;
        f.complaints = 12.0f;
        f.month_word = 0xDEADBEEF;
        f.advertising_spend = 9.5f;
        f.awareness = 20.0f;
        // The history values are put at different places, from early entries to the last, so that
        // a series shifted by an entry does not look the same.
        f.ratings[rating_decor].values[3] = 42.0f;
        f.departed_count.values[100] = -7;
        f.departures.mean_spending = 3.25f;
        f.departures.spending_count = 11;
        f.departures.departed = 300;
        f.departures.satisfaction_sum = 12345.0f;
        f.categories[ledger_research].values[118] = 800.0f;
        f.staff_counts.values[119] = 9;
        f.boat_rides.values[5] = 2;
        f.admitted_total = 4000;
        f.train_rides_total = 17;
        f.young_deaths = 2;
        // From here some values go through the booking calls, which also fill the sums, the
        // histories and the profit ratio.
        f.add_income(ledger_sales, 100.0f);
        f.add_expense(ledger_written_off, 30.0f);
        f.last_year[ledger_wages] = 1200.0f;
        f.add_asset(1, 2500.0f);
        f.smoothed_satisfaction = 70.0f;
        f.departures_blended = 25;
        f.notices[0] = {12, 2, 1};
        // Counts have to agree with the entries filled, and stay inside the limits that the read
        // enforces.
        f.notice_count = 1;
    }
    void fill_group() {
        Group& g = *group_array.get(1);
        g.loan_history.values[119] = 5000.0f;
        g.bred_locked[0] = 14;
        g.bred_locked_count = 1;
        // The last filled entry is 70, so the count is 71. A count of 72 is refused further down.
        g.happy_exhibits[70] = 3;
        g.happy_exhibit_count = 71;
        std::strcpy(g.unlocked_names[2], "HARBOUR");
        g.unlocked_name_count = 3;
        g.net_cash_history.values[0] = -4.0f;
        g.operating_net_history.values[119] = 8.0f;
        g.borrow(1000.0f);
        g.accrued_interest = 1.5f;
        g.toys_for_new_animals = 1;
        g.young_deaths = 6;
    }

    Firm* firm = nullptr;
};

TEST_F(RecordImage, AFirmRoundTripsByteForByte) {
    const auto image = image_of(*firm);
    ASSERT_EQ(image.size(), Firm::image_size);
    // Fields at their places.
    uint16_t id;
    // These checks at fixed offsets are needed beside the round trip, which would still pass if
    // writing and reading had the same field in the same wrong place.
    std::memcpy(&id, image.data(), 2);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data() + 7)), "Harbour Park");
    float fee;
    std::memcpy(&fee, image.data() + 143, 4);
    EXPECT_FLOAT_EQ(fee, 14.5f);
    EXPECT_EQ(image[97], 0x5A);
    EXPECT_EQ(image[176], 0xF7);
    int16_t notices;
    std::memcpy(&notices, image.data() + 17842, 2);
    EXPECT_EQ(notices, 1);
    uint32_t table;
    // The table's contents are stored elsewhere in the image. Here just a 1 is written, since an
    // address would mean nothing in a later run.
    std::memcpy(&table, image.data() + 16542, 4);
    EXPECT_EQ(table, 1u) << "a table pointer is written as a presence flag";

    Firm copy;
    ByteReader in(image.data(), image.size());
    // The blank record shares no values with the saved one, so a field that the read skips shows
    // up as a difference in the second image.
    ASSERT_TRUE(copy.read_image(in, 1));
    EXPECT_EQ(image_of(copy), image);
    // Reading must also give the table its 72 entries, not merely accept the flag.
    EXPECT_EQ(copy.births.size(), 72u);
    EXPECT_FLOAT_EQ(copy.departures.mean_spending, 3.25f);
}

TEST_F(RecordImage, AGroupRoundTripsByteForByte) {
    const Group& group = *group_array.get(1);
    const auto image = image_of(group);
    ASSERT_EQ(image.size(), Group::image_size);
    float cash;
    std::memcpy(&cash, image.data() + 19257, 4);
    EXPECT_FLOAT_EQ(cash, group.cash());
    EXPECT_EQ(image[19753], 1);
    Group copy;
    ByteReader in(image.data(), image.size());
    ASSERT_TRUE(copy.read_image(in, 1));
    EXPECT_EQ(image_of(copy), image);
}

// One way to damage a valid image. The slot is the number under which the record is read, and 1 is
// the right one, so a case that changes only the slot tests the check of the id.
struct Refusal {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
    uint16_t slot = 1;
};

class FirmRefusal : public RecordImage, public ::testing::WithParamInterface<Refusal> {};

// The image comes from the filled firm and is read into another one with its own group and income.
// Any field copied before the refusal would therefore change that firm's image.
TEST_P(FirmRefusal, LeavesTheFirmAsItWas) {
    auto image = image_of(*firm);
    GetParam().spoil(image);
    Firm& other = firm_in_group(500.0f);
    other.add_income(ledger_donations, 5.0f);
    const auto before = image_of(other);
    ByteReader in(image.data(), image.size());
    EXPECT_FALSE(other.read_image(in, GetParam().slot));
    EXPECT_EQ(image_of(other), before);
}

// Counts just outside their range are refused (5 or -1 gates, 21 or -1 notices), while the
// fixture's 2 gates and 1 notice pass. For the cut image a single missing byte is enough.
INSTANTIATE_TEST_SUITE_P(Cases, FirmRefusal,
                         ::testing::Values(Refusal{"IdNotTheSlot", [](auto&) {}, 2},
                                           Refusal{"NoZoo", [](auto& b) { poke<int16_t>(b, 2, 0); }},
                                           Refusal{"NoGroup", [](auto& b) { poke<int16_t>(b, 4, 0); }},
                                           Refusal{"GroupPastTheList", [](auto& b) { poke<int16_t>(b, 4, 5); }},
                                           Refusal{"FiveGates", [](auto& b) { poke<int8_t>(b, 96, 5); }},
                                           Refusal{"NegativeGates", [](auto& b) { poke<int8_t>(b, 96, -1); }},
                                           Refusal{"TwentyOneNotices", [](auto& b) { poke<int16_t>(b, 17842, 21); }},
                                           Refusal{"NegativeNotices", [](auto& b) { poke<int16_t>(b, 17842, -1); }},
                                           Refusal{"Cut", [](auto& b) { b.pop_back(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Zoos are read after the firms: a firm may name a zoo that is not listed yet, and the list of firms tells
// whether every firm's zoo is there once everything is read.
TEST_F(RecordImage, AFirmWhoseZooIsPastTheListIsOnlyListedOnceTheZooIs) {
    auto image = image_of(*firm);
    // Names zoo 2 while one zoo is listed. Unlike a group past the list, this does not fail the
    // read, so the caller has to ask zoos_listed once the zoos are loaded.
    poke<int16_t>(image, 2, 2);
    ByteReader in(image.data(), image.size());
    ASSERT_TRUE(firm->read_image(in, 1));
    EXPECT_EQ(firm->zoo_index, 2);
    EXPECT_FALSE(firm_array.zoos_listed());
    // The second zoo gets index 2, which is the one the firm names, and the answer turns true
    // without reading the firm again.
    zoo_list.add(nullptr, 1, 8, 8);
    EXPECT_TRUE(firm_array.zoos_listed());
}

class GroupRefusal : public RecordImage, public ::testing::WithParamInterface<Refusal> {};

// Works as for firms, with a fresh group of 800 as the receiver, whose image differs from the
// filled one.
TEST_P(GroupRefusal, LeavesTheGroupAsItWas) {
    auto image = image_of(*group_array.get(1));
    GetParam().spoil(image);
    Group& other = *group_array.get(group_array.add(800.0f));
    const auto before = image_of(other);
    ByteReader in(image.data(), image.size());
    EXPECT_FALSE(other.read_image(in, GetParam().slot));
    EXPECT_EQ(image_of(other), before);
}

// The counts lie above what the read accepts: 11 bred locked, 72 happy exhibits and 4 unlocked
// names, against the 1, 71 and 3 that the fixture saves and reads back.
INSTANTIATE_TEST_SUITE_P(Cases, GroupRefusal,
                         ::testing::Values(Refusal{"IdNotTheSlot", [](auto&) {}, 2},
                                           Refusal{"ElevenBredLocked", [](auto& b) { poke<int16_t>(b, 16891, 11); }},
                                           Refusal{"SeventyTwoHappyExhibits",
                                                   [](auto& b) { poke<int8_t>(b, 17035, 72); }},
                                           Refusal{"FourUnlockedNames", [](auto& b) { poke<int16_t>(b, 17135, 4); }},
                                           Refusal{"MoreBlocksThanRoom", [](auto& b) { poke<int16_t>(b, 17141, 3); }},
                                           Refusal{"BlocksWithoutTheArray",
                                                   [](auto& b) {
                                                       // Room for 2 and a count of 1 agree with each other,
                                                       // so the check for more blocks than room does not
                                                       // apply. The read has to refuse because the image
                                                       // says there is no array.
                                                       poke<int16_t>(b, 17143, 2);
                                                       poke<int16_t>(b, 17141, 1);
                                                   }},
                                           Refusal{"Cut", [](auto& b) { b.resize(b.size() - 10); }}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
