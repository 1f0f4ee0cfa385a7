// The game's messages about misbehaving visitors: the visitor's and the item's names reach the firm's
// list as the values of the message's own text, however they were typed.
#include "game/shell/visitor_game_answers.h"

#include "data/media/message_res.h"
#include "game/economy/group.h"
#include "game/shell/message_log.h"
#include "game/shell/message_system.h"
#include "tests/game/economy/economy_fixture.h"
#include "tests/support/people/people_fixtures.h"
#include "world/park/zoo.h"

#include <cstring>
#include <string>

namespace {

// Posts a kick message and a theft message through VisitorGameAnswers and reads them back from the
// firm. The fixture supplies the two texts with their numbered places, a firm and an open zoo.
// After each post the test checks the number of messages, then the type and finished text of the
// newest one.
class VisitorMessages : public test::Economy {
protected:
    void SetUp() override {
        test::Economy::SetUp();
        firm_constants.max_messages = 20;
        // The rows are asked for by type, counted from 1, so 60 rows are just enough for types 59
        // and 60.
        message_res.types.reset(60);
        std::strcpy(message_res.types.get(59)->text, "%1s kicked %2s");
        std::strcpy(message_res.types.get(60)->text, "%1s stole from %2s");
        group_array.add(1000.0f);
        firm = firm_array.add(park.small.index, "Park");
        park.small.zoo.open_flag = 1;
    }
    void TearDown() override {
        test::Economy::TearDown();
        message_res.deinit();
    }

    test::PeoplePark park;
    Firm* firm = nullptr;
};

TEST_F(VisitorMessages, BothMessagesNameTheVisitorAndTheItemAsTyped) {
    struct MessageCase {
        int type;
        const char* visitor;
        const char* item;
        const char* expected;
    };
    // The second row's names hold printf conversions, which must come out unchanged; read as
    // format text, %s and %n would be acted on instead.
    const MessageCase cases[] = {
        {59, "Ann", "Snack Machine", "Ann kicked Snack Machine"},
        {60, "Bo %s%n", "Cafe %d", "Bo %s%n stole from Cafe %d"},
    };
    VisitorGameAnswers answers;
    test::FixtureUnit& visitor = park.small.add_unit(UnitClass::visitor, 3, 3);
    int posted = 0;
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.type);
        answers.post_visitor_message(c.type, visitor, park.small.zoo, c.visitor, c.item);
        // Messages are numbered from 1, so the count after a post is also the newest message's
        // number.
        ASSERT_EQ(firm->message_count(), ++posted);
        EXPECT_EQ(firm->message(posted)->type, c.type);
        EXPECT_EQ(firm->message(posted)->text, c.expected);
    }
}

} // namespace
