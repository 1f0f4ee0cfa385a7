// The firm's opinions as the visitors' opinion list records and drops them, and their hourly expiry.
#include "data/game_side.h"
#include "data/living/opinion_res.h"
#include "data/people_side.h"
#include "engine/calendar.h"
#include "tests/game/economy/economy_fixture.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/engine/installed.h"
#include "tests/support/game/opinion_guest.h"
#include "tests/support/units/expression_fixtures.h"

namespace {

using Guest = test::OpinionGuest;

// The clock's day and minute as the opinions stamp them, and the firms by id.
struct ShellClock : GameSide {
    uint32_t clock_date() override { return game_clock.day; }
    uint32_t clock_time() override { return static_cast<uint32_t>(game_clock.minutes); }
    OpinionFirm* opinion_firm(uint16_t id) override { return firm_array.get(id); }
};

struct Guests : PeopleSide {
    Guest* guest = nullptr;
    // Any id but the one guest's gives null, which is also the answer before SetUp has set the
    // pointer.
    OpinionVisitor* opinion_visitor(uint16_t id) override { return guest && id == guest->id ? guest : nullptr; }
};

class FirmOpinions : public test::Economy {
protected:
    void SetUp() override {
        test::Economy::SetUp();
        opinion_res.load_kinds({{"FEE", test::crlf("CLASS PRICE\nREQ_FREQ 1\nSTR The fee is high.\nSERIOUS 1\n"
                                                   "CRITICISM 3\nCOND 1\n")}});
        firm = &firm_in_group(0.0f);
        guest.zoo_firm = firm;
        guests.guest = &guest;
    }
    void TearDown() override {
        // The opinions are dropped before their kinds and the base fixture are torn down, the
        // reverse of the order in SetUp.
        opinion_list.clear();
        opinion_res.deinit();
        test::Economy::TearDown();
    }
    Opinion* feel() { return opinion_list.record_opinion(10, guest, nullptr); }

    UnitScriptsInstalled expressions;
    Guest guest;
    ShellClock clock;
    Guests guests;
    // The scopes are declared after the clock and the guests they refer to, so they are destroyed
    // first and never point at a dead object.
    test::Installed<GameSide> clock_scope{clock};
    test::Installed<PeopleSide> guests_scope{guests};
    Firm* firm = nullptr;
};

TEST_F(FirmOpinions, AReportedOpinionRaisesTheComplaintLevelAndIsKeptUntilDropped) {
    game_clock.day = 2453000;
    Opinion* o = feel();
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(firm->opinion_count(), 1);
    EXPECT_EQ(firm->opinion(1), o);
    // This equals the CRITICISM value of the one kind loaded in SetUp.
    EXPECT_FLOAT_EQ(firm->complaint_level(), 3.0f);
    opinion_list.remove(o);
    EXPECT_EQ(firm->opinion_count(), 0);
}

TEST_F(FirmOpinions, TheHourlyStepDropsOpinionsADayOldOrHeldByNobody) {
    game_clock.day = 2453000;
    game_clock.minutes = 600;
    Opinion* old = feel();
    ASSERT_NE(old, nullptr);
    // The id is copied now because the pointer must not be used once the hourly step has dropped
    // the opinion.
    const uint16_t old_id = old->id;
    firm->hourly();
    EXPECT_EQ(firm->opinion_count(), 1) << "younger than a day";
    // One calendar month counts as 24 hours of age. Stamped at minute 600 and read a month later
    // at minute 599, the opinion is 1440 - 1 = 1439 minutes old; one minute more and it goes.
    game_clock.day = static_cast<uint32_t>(calendar.add_months(2453000, 1));
    game_clock.minutes = 599;
    firm->hourly();
    EXPECT_EQ(firm->opinion_count(), 1) << "a minute short of 24 hours";
    game_clock.minutes = 600;
    firm->hourly();
    EXPECT_EQ(firm->opinion_count(), 0);
    EXPECT_EQ(opinion_list.get(old_id), nullptr);

    Opinion* undated = feel();
    ASSERT_NE(undated, nullptr);
    // A zero stamp means no date, so even five months add no age.
    undated->clock1 = 0;
    game_clock.day = static_cast<uint32_t>(calendar.add_months(static_cast<int32_t>(game_clock.day), 5));
    firm->hourly();
    EXPECT_EQ(firm->opinion_count(), 1) << "an opinion without a date never expires by age";
    // A visitor id of 0 drops the opinion whatever its age, which the undated one shows because it
    // cannot expire.
    undated->visitor = 0;
    firm->hourly();
    EXPECT_EQ(firm->opinion_count(), 0) << "held by nobody";
}

} // namespace
