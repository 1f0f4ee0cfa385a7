// The rename box on small name tables: suggested people's names by country and gender (every country when
// the person's has none of a kind, none from an empty table), the animal name table offered in order, the
// drop-down's scroll range, and renaming an animal, a visitor and the player's own keeper through the field
// and the suggestions; a name equal but for letter case changes nothing, and the box closes on its subject
// leaving the park.
#include "animals/species/camel.h"
#include "data/living/name_table_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "game/career/player_profile.h"
#include "people/player_character.h"
#include "people/visitors/visitor.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "ui/park/rename_panel.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Fills the global people's and animal name tables by hand and drives the one global rename box
// over them, frame by frame. An entry's place in its table, counted from 1, is its id, and the
// tests compare chosen names with those ids. A renaming test adds a unit, opens the box on its id,
// picks an entry or sets a text, then presses Enter (key 13) in the focused field and reads the
// result back from the unit or the profile. The tables, unit array, profile, clock and input are
// shared by the whole program, so TearDown clears or restores them for the next test.
void set_names(const std::vector<PersonName>& names) {
    unit_name_res.table.reset(int(names.size()));
    unit_name_res.count = int32_t(names.size());
    unit_name_res.loaded = 1;
    for (size_t i = 0; i < names.size(); ++i) *unit_name_res.table.get(int(i) + 1) = names[i];
}

// Both name fields get the same text through strcpy, which checks no length, so a name must fit
// the smaller of them. A surname carries a gender too, though the tests below show that it plays
// no part in the choice.
PersonName person(const char* name, int16_t country, bool first, char gender) {
    PersonName n;
    std::strcpy(n.display_name, name);
    std::strcpy(n.name, name);
    n.country = country;
    n.first_name = first ? 1 : 0;
    n.gender = uint8_t(gender);
    return n;
}

// Country 1 has a man's and a woman's first name and a surname; country 2 only a man's first name and a
// surname.
const std::vector<PersonName> two_countries = {
    person("Tom", 1, true, 'M'), person("Ann", 1, true, 'F'),   person("Berg", 1, false, 'M'),
    person("Jan", 2, true, 'M'), person("Holm", 2, false, 'M'),
};

class RenameBox : public test::OverlayBench {
protected:
    void SetUp() override {
        OverlayBench::SetUp();
        // A fixed seed makes whatever draws on misc give the same numbers on each run.
        misc.set_seed(2468);
        app_real_time_ms = 1000;
        saved_maxdname = unit_maxdname;
        unit_maxdname = 20;
        set_names(two_countries);
        animal_name_res.table.reset(3);
        animal_name_res.count = 3;
        animal_name_res.loaded = 1;
        const char* animals[] = {"Stripe", "Bubbles", "Pebble"};
        // The table counts from 1 and the C array from 0, so "Bubbles", animals[1], gets id 2.
        for (int i = 1; i <= 3; ++i) std::strcpy(animal_name_res.table.get(i)->display_name, animals[i - 1]);
        player_profile.init();
        ASSERT_EQ(rename_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    }
    void TearDown() override {
        rename_panel.deinit();
        unit_array.clear();
        animal_name_res.deinit();
        animal_name_res.table.clear();
        unit_name_res.deinit();
        unit_name_res.table.clear();
        player_profile.init();
        // A test that stops at a failed assertion can leave a button or key held; a fresh Input
        // keeps it from reaching the next test.
        input = Input();
        app_real_time_ms = 0;
        unit_maxdname = saved_maxdname;
        OverlayBench::TearDown();
    }
    int16_t saved_maxdname = 0;
    // No test deletes the unit it gets; it stays in unit_array until TearDown clears that. The
    // check is an EXPECT because ASSERT returns without a value, which a function returning a
    // pointer doesn't allow.
    template <class U>
    U* add_unit() {
        auto* u = new U;
        EXPECT_NE(unit_array.add(u), 0);
        return u;
    }
    // Opens on a subject and lets the box come to rest.
    static void open_on(RenamePanel::SubjectKind kind, int32_t id) {
        rename_panel.open_for(kind, uint16_t(id));
        // Ten seconds pass in one jump, so a single draw finds the slide over; slide_state 0 means
        // the box is at rest.
        app_real_time_ms += 10000;
        rename_panel.run_draw();
        ASSERT_EQ(rename_panel.slide_state, 0);
    }
    // The field takes the focus with a press inside it.
    static void focus_field() {
        TextField& f = rename_panel.name_field;
        rename_panel.run_draw();
        test::press_left(f.x1 + 2, f.y1);
        rename_panel.run_detect(0);
        // The button is let go after the press is handled, or the next run_detect would still see
        // it held.
        test::hold_mouse(BUTTON_LEFT, f.x1 + 2, f.y1, false);
        ASSERT_TRUE(f.focused);
    }
    // A key pressed as the game's event loop reports it (its code with the frame's event) and let go.
    static void key(uint16_t value) {
        rename_panel.run_draw();
        test::press_key(value);
        // The key is set both as held and as the frame's event, and both are taken back after one
        // run_detect, so a call stands for one keystroke.
        input.key_code = value;
        rename_panel.run_detect(0);
        test::hold_key(0);
        input.key_code = 0;
    }
    // A click on the drop-down's k-th entry, the list opened and drawn first.
    static void choose_entry(size_t k) {
        // k counts from 0, while an entry's user_value counts from 1. The list is opened by
        // setting its flag, not by clicking its button.
        rename_panel.fill_dropdown();
        rename_panel.dropdown_open = 1;
        rename_panel.run_draw();
        ASSERT_LT(k, rename_panel.dropdown_entries.size());
        const Button& e = *rename_panel.dropdown_entries[k];
        ASSERT_TRUE(e.enabled);
        // The centre is copied out here, so the release doesn't read the entry again once the
        // press has been handled.
        const int32_t x = (e.x1 + e.x2) / 2, y = (e.y1 + e.y2) / 2;
        test::press_left(x, y);
        rename_panel.run_detect(0);
        rename_panel.run_draw();
        test::release_left(x, y);
        rename_panel.run_detect(0);
        test::hold_mouse(BUTTON_LEFT, x, y, false);
    }
};

TEST_F(RenameBox, SuggestedPairsSuitTheCountryAndGender) {
    struct Row {
        uint16_t country;
        char gender;
        std::set<std::string> firsts, lasts;
    } rows[] = {
        {1, 'M', {"Tom"}, {"Berg"}},
        {2, 'M', {"Jan"}, {"Holm"}},
        // Country 2 has no woman's first name: every country serves.
        {2, 'F', {"Ann"}, {"Berg", "Holm"}},
        // No country: pairs from every country.
        {0, 'M', {"Tom", "Jan"}, {"Berg", "Holm"}},
    };
    // Twenty pairs a row are gathered into sets, so the row fails both on a wrong name and on an
    // expected one that never turns up. In the third row, a woman of country 2, the missing first
    // name widens the surnames as well: Berg joins Holm, and both are marked 'M', so gender
    // doesn't limit surnames.
    for (const Row& r : rows) {
        std::set<std::string> firsts, lasts;
        const auto pairs = RenamePanel::suggest_person_names(r.country, uint8_t(r.gender), 20);
        ASSERT_EQ(pairs.size(), 20u);
        for (const auto& [f, l] : pairs) {
            ASSERT_NE(unit_name_res.get(f), nullptr);
            ASSERT_NE(unit_name_res.get(l), nullptr);
            firsts.insert(unit_name_res.get(f)->display_name);
            lasts.insert(unit_name_res.get(l)->display_name);
        }
        EXPECT_EQ(firsts, r.firsts) << "country " << r.country << " " << r.gender;
        EXPECT_EQ(lasts, r.lasts) << "country " << r.country << " " << r.gender;
    }
}

// A pair needs both halves. One surname with no first name in the whole table gives nothing, even
// though 20 pairs are asked for, and looking in every country can't help.
TEST_F(RenameBox, NoSuggestionsWithoutFirstNamesOrSurnames) {
    set_names({person("Berg", 1, false, 'M')});
    EXPECT_TRUE(RenamePanel::suggest_person_names(1, 'M', 20).empty());
    set_names({});
    EXPECT_TRUE(RenamePanel::suggest_person_names(0, 'F', 20).empty());
}

TEST_F(RenameBox, ScrollRangeFollowsTheEntries) {
    struct Row {
        // Up to six entries need no scrolling; the longer rows expect the entries less five, 7 - 5
        // = 2 and 10 - 5 = 5.
        int32_t entries, range;
    } rows[] = {{0, 0}, {6, 0}, {7, 2}, {10, 5}};
    for (const Row& r : rows) EXPECT_EQ(RenamePanel::dropdown_range(r.entries), r.range) << r.entries;
}

TEST_F(RenameBox, AnAnimalIsOfferedTheNameTableInOrder) {
    UCamel* camel = add_unit<UCamel>();
    open_on(RenamePanel::animal_subject, camel->id);
    rename_panel.fill_dropdown();
    ASSERT_EQ(rename_panel.dropdown_entries.size(), 3u);
    const char* want[] = {"Stripe", "Bubbles", "Pebble"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_STREQ(rename_panel.dropdown_entries[size_t(k)]->label, want[k]);
        EXPECT_EQ(rename_panel.dropdown_entries[size_t(k)]->user_value, k + 1);
    }
}

TEST_F(RenameBox, AChosenNameIsTheTablesAndTypingAfterwardsMakesItTheAnimalsOwn) {
    UCamel* camel = add_unit<UCamel>();
    open_on(RenamePanel::animal_subject, camel->id);
    choose_entry(1);
    EXPECT_STREQ(rename_panel.name_field.text(), "Bubbles");
    EXPECT_EQ(rename_panel.chosen_name, 2);
    key(13);
    focus_field();
    key(13);
    // A name from the table is kept as its id alone: name() stays null and the shown text is
    // looked up through name_id 2.
    EXPECT_EQ(camel->block.name_id, 2);
    EXPECT_EQ(camel->name(), nullptr);
    EXPECT_EQ(camel->get_display_name(), "Bubbles");
    EXPECT_FALSE(rename_panel.is_open);

    open_on(RenamePanel::animal_subject, camel->id);
    choose_entry(2);
    focus_field();
    // The first key replaces the chosen "Pebble" whole, so the name ends as "Z" and not "PebbleZ".
    key('Z');
    EXPECT_EQ(rename_panel.chosen_name, 0) << "typing drops the chosen name";
    key(13);
    ASSERT_NE(camel->name(), nullptr);
    EXPECT_STREQ(camel->name(), "Z");
    EXPECT_EQ(camel->get_display_name(), "Z");
}

TEST_F(RenameBox, TheSameNameInAnotherCaseChangesNothing) {
    UCamel* camel = add_unit<UCamel>();
    camel->set_name("Stripe");
    open_on(RenamePanel::animal_subject, camel->id);
    // The text goes in directly, so only Enter is under test: it closes the box, and the
    // case-sensitive comparison below would show an overwritten name.
    rename_panel.name_field.set_text("STRIPE");
    focus_field();
    key(13);
    EXPECT_FALSE(rename_panel.is_open);
    EXPECT_STREQ(camel->name(), "Stripe");
}

TEST_F(RenameBox, APairRenamesAVisitorAndThePlayersKeeperRenamesTheProfile) {
    auto* visitor = add_unit<UVisitor>();
    // Country 2 has one man's first name, id 4, and one surname, id 5, so the first entry is "Jan
    // Holm" whatever is drawn.
    visitor->country = 2;
    visitor->gender = 'M';
    open_on(RenamePanel::person_subject, visitor->id);
    choose_entry(0);
    EXPECT_STREQ(rename_panel.name_field.text(), "Jan Holm");
    focus_field();
    key(13);
    EXPECT_EQ(visitor->first_name, 4);
    EXPECT_EQ(visitor->last_name, 5);
    EXPECT_EQ(visitor->get_display_name(), "Jan Holm");

    player_profile.set_name("Robin");
    auto* keeper = add_unit<UPlayerZooKeeper>();
    // A woman of country 1 can only be offered "Ann Berg". Enter must write that to the profile
    // and leave the keeper's own first_name at 0.
    keeper->country = 1;
    keeper->gender = 'F';
    open_on(RenamePanel::person_subject, keeper->id);
    choose_entry(0);
    focus_field();
    key(13);
    EXPECT_STREQ(player_profile.name(), "Ann Berg");
    EXPECT_EQ(keeper->first_name, 0) << "the keeper keeps the profile's name";
}

TEST_F(RenameBox, ClosesWhenItsSubjectLeavesThePark) {
    UCamel* camel = add_unit<UCamel>();
    const auto id = uint16_t(camel->id);
    rename_panel.open_for(RenamePanel::animal_subject, id);
    // The box is told directly and the camel stays in unit_array throughout, so it is the call
    // that closes the box, and only for the right kind of subject with the right id.
    rename_panel.item_removed(id);
    EXPECT_TRUE(rename_panel.is_open) << "an item of the same number is another subject";
    rename_panel.unit_removed(uint16_t(id + 1));
    EXPECT_TRUE(rename_panel.is_open);
    rename_panel.unit_removed(id);
    EXPECT_FALSE(rename_panel.is_open);
}

} // namespace
