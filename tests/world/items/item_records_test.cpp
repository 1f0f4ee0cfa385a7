// Save records of items: the list with its gaps and free slots, names, figures, orders and attachments,
// byte for byte, and the records a reader refuses.
#include "data/living/animation_res.h"
#include "data/living/order_res.h"
#include "data/media/particle_emitter_res.h"
#include "data/park/item_res.h"
#include "engine/error_reporter.h"
#include "engine/files/file.h"
#include "engine/text/text_encoding.h"
#include "platform/byte_stream.h"
#include "render3d/particles/particle_emitter.h"
#include "render3d/scene/actor.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/fake_units.h"
#include "tests/world/item_list_files.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_records.h"
#include "world/items/prop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Saves items through a file in a temporary directory, loads them back and compares both the raw
// bytes and the rebuilt objects. The fixture fills shared global catalogues, add() puts items into
// the global list, save() writes that list and load() replaces it, so items are looked up again
// after a load. Refusal cases spoil one item or a few bytes in between and expect the load to
// return 0. The last tests leave files aside and check releasing models, releasing figures and
// turning. The constants here are catalogue indexes, not item types: figure_info is record 3 but
// type 126.
constexpr int16_t plain_info = 1, stand_info = 2, figure_info = 3;

// Item types 1..126; items: a plain 2 x 1 item with room for 4 inside and 2 texture variants, a stand
// with a standard server, and one figure of type 126.
void make_records_catalogue() {
    // The builder is a local, but the records it makes live in the global item_res, which TearDown
    // empties.
    const test::ItemCatalogueBuilder catalogue(126, 3);
    auto set = [&](int i, uint16_t type, const char* name, int16_t w, int16_t h) {
        std::strcpy(catalogue.item(i, name, 0, type, w, h).display_name, name);
    };
    set(plain_info, 1, "PARK_BENCH", 2, 1);
    // The room of 4 is what the refusal table oversteps with an inside count of 5.
    item_res.get_item_info(plain_info)->max_inside_count = 4;
    item_res.get_item_info(plain_info)->add_texture_variant("BENCH_RED");
    // Two variants make 2 the highest texture variant a load lets through; a saved 9 comes back as
    // 2.
    item_res.get_item_info(plain_info)->add_texture_variant("BENCH_BLUE");
    set(stand_info, 2, "FOOD_STAND", 2, 2);
    // engine_alloc hands back raw memory, so the assignment below fills the whole struct before
    // the record takes the pointer.
    auto* server = static_cast<StandardServer*>(engine_alloc(sizeof(StandardServer)));
    *server = StandardServer{32.0f, 0.0f, 16.0f, 4, "hat-0"};
    item_res.get_item_info(stand_info)->standard_server = server;
    set(figure_info, 126, "VENDOR_APRON", 1, 1);
}

// Gives the name back so that a test can write dir.read(save("a.sav")) in one expression. The
// check is an EXPECT because gtest's ASSERT macros need a function returning void.
std::string save(const char* name) {
    EXPECT_EQ(test::write_item_list(name), 1);
    return name;
}

// Gives 1 for a list that was read and 0 for one that was refused.
int load(const char* name, bool resolve = true) { return test::read_item_list(name, resolve); }

class ItemRecords : public ::testing::Test {
protected:
    void SetUp() override {
        make_records_catalogue();
        OrderDef def;
        def.index = 1;
        std::strcpy(def.name, "SERVE");
        // push_back copies, so the definition must be filled in before this line; later edits to
        // def would not reach the catalogue.
        order_res.orders.push_back(def);
        AnimationGroup g;
        g.index = 1;
        AnimationMapping m;
        // The mapping states its own place counting from one: group 1, position 1 is
        // groups[0].mappings[0] in the vectors. The round trip expects a loaded order to point at
        // this very entry again.
        m.group = 1;
        m.position = 1;
        m.action = 5;
        m.condition = 2;
        m.condition2 = 0;
        g.mappings.push_back(m);
        animation_res.groups.push_back(g);
    }
    void TearDown() override {
        // Items go first, because their queued orders hold pointers into the order and animation
        // catalogues cleared below.
        item_array.clear();
        item_res.deinit();
        order_res.deinit();
        animation_res.deinit();
    }

    // The list hands back the slot number, which is turned into the item here. The reference has
    // to survive later adds, since tests keep several at once, but not a remove, a clear or a
    // load.
    Item& add(int16_t info, int16_t x, int16_t y) { return *item_array.item(item_array.add(1, info, 0, x, y)); }

    test::TempGameDir dir;
};

TEST_F(ItemRecords, ListWithGapsNamesFigureAndOrdersRewritesByteForByte) {
    Item& bench = add(plain_info, 0, 0);
    add(plain_info, 2, 0);
    Item& stand = add(stand_info, 4, 0);
    add(plain_info, 6, 0);
    Item& named = add(plain_info, 8, 0);
    ASSERT_NE(add(figure_info, 10, 0).as_prop(), nullptr);
    // The sixth add landed in slot 6. This figure stands in the list by itself, unlike the stand's
    // server, so its own fields must travel in an ordinary list record.
    Prop& loose = *item_array.item(6)->as_prop();
    loose.rotation[2] = 0.5f;
    loose.target_rotation[0] = -1.0f;
    loose.hand_mode = 3;
    loose.held_a = 5;
    loose.holds_b = 1;
    // The order of the two removals matters: 4 is freed last and must be the first slot handed out
    // after loading, as the end of the test checks.
    item_array.remove(2);
    item_array.remove(4);

    ASSERT_NE(stand.server, nullptr);
    // An empty name must come back as no name at all, so has_name() is false after the load.
    bench.set_name("");
    // 32 bytes is the longest name a record takes; 33 is refused, as the refusal table shows.
    named.set_name(std::string(32, 'N').c_str());
    named.damage = 100.0f;
    // A plain assignment drops the other flags, so it has to come before the loop below that ORs
    // in the loaded mark.
    named.item_flags = Item::flag_condemned;
    named.texture_variant = 2;
    ASSERT_TRUE(bench.add_inside(7));
    // The list has just six slots, yet ids 7 and 9 load: inside ids are kept as numbers and need
    // no matching item. Positions count from one, so 9 is found at 2.
    ASSERT_TRUE(bench.add_inside(9));
    ItemOrder& o = bench.order_queue()[0];
    o.owner = &bench;
    o.def = order_res.get(1);
    o.mapping = &animation_res.groups[0].mappings[0];
    o.z = 0x5A00;
    bench.install_order_callbacks(o);
    // The queue entry was filled in by hand, so the count that marks it as in use has to be set by
    // hand too.
    bench.order_count = 1;
    const float offset[3] = {1.0f, 2.0f, 3.0f};
    const float turn[3] = {0.5f, 0.0f, 0.0f};
    // The new owner has no slot of its own; it belongs to the stand in slot 3. The saved reference
    // must therefore lead back to that stand's figure, not to a list item.
    named.attach_to(stand.server, 3, offset, turn);
    // Every item comes back marked as loaded; mark them so here too.
    for (uint32_t k : {1u, 3u, 5u, 6u}) item_array.item(k)->item_flags |= Item::flag_loaded;
    // The stand's figure is in no slot, so the loop above does not reach it.
    stand.server->item_flags |= Item::flag_loaded;

    std::string first = dir.read(save("a.sav"));
    ASSERT_EQ(load("a.sav"), 1);
    std::string second = dir.read(save("b.sav"));
    // Equal files catch a field that is changed on the way even if no check below names it. The
    // checks below are still needed, since a field that neither side carries would leave the files
    // equal.
    EXPECT_EQ(first, second);

    // The count covers the gaps: four items and the empty slots 2 and 4.
    EXPECT_EQ(item_array.slot_count(), 6);
    Prop* vendor = item_array.item(6)->as_prop();
    ASSERT_NE(vendor, nullptr);
    EXPECT_EQ(vendor->rotation[2], 0.5f);
    EXPECT_EQ(vendor->target_rotation[0], -1.0f);
    EXPECT_EQ(vendor->hand_mode, 3);
    EXPECT_EQ(vendor->held_a, 5u);
    EXPECT_EQ(vendor->holds_b, 1);
    EXPECT_EQ(item_array.item(2), nullptr);
    EXPECT_EQ(item_array.item(4), nullptr);
    Item* s = item_array.item(3);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->server, nullptr);
    // The owner is compared with the freshly loaded stand, so the link must have been rebuilt
    // rather than kept from before.
    EXPECT_EQ(s->server->attach_owner(), s);
    EXPECT_EQ(s->server->info_index, figure_info);
    EXPECT_FLOAT_EQ(s->server->start_position[0], 32.0f);
    Item* n = item_array.item(5);
    EXPECT_STREQ(n->display_name(), std::string(32, 'N').c_str());
    EXPECT_EQ(n->attach_owner(), s->server);
    EXPECT_EQ(n->attach_flags, 3u);
    // The third number of the offset given to attach_to, 3.0, comes back as the start position's
    // third number.
    EXPECT_FLOAT_EQ(n->start_position[2], 3.0f);
    EXPECT_TRUE(n->condemned());
    EXPECT_TRUE(n->item_flags & Item::flag_loaded);
    EXPECT_EQ(n->repair_marker, nullptr);
    Item* b = item_array.item(1);
    EXPECT_FALSE(b->has_name());
    EXPECT_EQ(b->inside_index(9), 2);
    EXPECT_EQ(b->order_count, 1);
    EXPECT_EQ(b->order_queue()[0].def, order_res.get(1));
    // Comparing addresses works because the load replaces the items but leaves the catalogues in
    // place.
    EXPECT_EQ(b->order_queue()[0].mapping, &animation_res.groups[0].mappings[0]);
    EXPECT_EQ(b->order_queue()[0].owner, b);
    EXPECT_EQ(b->order_queue()[0].z, 0x5A00);
    // The most recently freed slot is handed out next, as before saving.
    EXPECT_EQ(item_array.add(1, plain_info, 0, 0, 5), 4u);
}

TEST_F(ItemRecords, ItemWithoutNameWritesOneZeroLengthAndComesBackMarkedLoaded) {
    add(plain_info, 0, 0);
    std::string bytes = dir.read(save("a.sav"));
    ASSERT_EQ(load("a.sav"), 1);
    // Exact equality: a fresh item gains the loaded mark and no other flag.
    EXPECT_EQ(item_array.item(1)->item_flags, Item::flag_loaded);
    // List head 4, empty flag 3, record number 4, root 92, item block 167, inside piece 2, name length 4.
    size_t name_at = 4 + 3 + 4 + 92 + 167 + 2;
    // A piece is a 16-bit length, low byte first, and then its content: here length 2 and the
    // value 0. The explicit 4 is needed because a plain C string would end at the first zero byte.
    EXPECT_EQ(bytes.substr(name_at, 4), std::string("\x02\x00\x00\x00", 4));
    // 0x96 is 150, the queue's length. Finding it right here shows that no characters piece is
    // written for a missing name.
    EXPECT_EQ(bytes.substr(name_at + 4, 2), std::string("\x96\x00", 2)); // the order queue follows
}

// Byte offsets in a list of one unattached item without effect: the item block's fields.
constexpr size_t block_at = 4 + 3 + 4 + 92 + 2;

// Changes a single byte, which for the wider numbers in the file is the low one. That is enough
// while the high bytes are zero; the position must lie inside the string.
void patch_u8(std::string& bytes, size_t at, uint8_t v) { bytes[at] = static_cast<char>(v); }

// One way to spoil a list. Either step may be null, and the lambdas in the table must capture
// nothing to convert to these function pointers.
struct RefusalCase {
    const char* label;
    // Runs on the item in memory before it is saved.
    void (*prepare)(Item& item);
    // Runs on the saved bytes before they are loaded, so its offsets must allow for what prepare
    // added to the record.
    void (*patch)(std::string& bytes);
};

class ItemRecordRefusal : public ItemRecords, public ::testing::WithParamInterface<RefusalCase> {};

// Saving must still succeed, as save() checks, so it is the reader that refuses the list. The item
// is alone in the list unless prepare adds another, which keeps the first record at a fixed place.
TEST_P(ItemRecordRefusal, FailsTheList) {
    Item& it = add(plain_info, 0, 0);
    if (GetParam().prepare) GetParam().prepare(it);
    std::string bytes = dir.read(save("a.sav"));
    if (GetParam().patch) GetParam().patch(bytes);
    dir.write("b.sav", bytes);
    EXPECT_EQ(load("b.sav"), 0);
}

// An attachment target for tests that already hold one item. It lands in slot 2, behind the record
// whose bytes are patched.
Item* other_item() { return item_array.item(item_array.add(1, plain_info, 0, 4, 4)); }

INSTANTIATE_TEST_SUITE_P(
    Table, ItemRecordRefusal,
    ::testing::Values(
        RefusalCase{"InfoIndexPastTheCatalogue", [](Item& i) { i.info_index = 9; }, nullptr},
        RefusalCase{"BlockInfoIndexPastTheCatalogue", nullptr, [](std::string& b) { patch_u8(b, block_at + 10, 9); }},
        RefusalCase{"IdUnequalToItsSlot", [](Item& i) { i.id = 7; }, nullptr},
        RefusalCase{"NameOver32", [](Item& i) { i.set_name(std::string(32, 'x').c_str()); },
                    [](std::string& b) {
                        // Length piece and characters piece after the inside list, each made one longer.
                        size_t at = block_at + 165 + 2;
                        // Raises the stated name length from 32 to 33, skipping the two bytes of
                        // the piece's own length.
                        patch_u8(b, at + 2, 33);
                        // The characters piece's own length has to grow as well, from 32 to 33.
                        patch_u8(b, at + 4, 33);
                        // The extra character makes both lengths true, so the pieces behind it
                        // still line up and the name's size is what remains to be refused.
                        b.insert(b.begin() + std::ptrdiff_t(at + 6), 'x');
                    }},
        RefusalCase{"InsideCountOverItsRoom", nullptr, [](std::string& b) { patch_u8(b, block_at + 81, 5); }},
        RefusalCase{"NegativeInsideCount", nullptr, [](std::string& b) { patch_u8(b, block_at + 81, 0xFF); }},
        RefusalCase{"OverThreeOrders", nullptr, [](std::string& b) { patch_u8(b, block_at + 86, 4); }},
        RefusalCase{"OrderPastTheCatalogue",
                    [](Item& i) {
                        // Order 1 exists, so the list saves normally and the bad number comes in
                        // with the patch.
                        i.order_queue()[0].def = order_res.get(1);
                        i.order_count = 1;
                    },
                    [](std::string& b) {
                        // The order's index piece follows the 150-byte queue.
                        size_t at = block_at + 165 + 2 + 4 + 152;
                        // Turns order number 1 into 2, one past the single order in the catalogue.
                        patch_u8(b, at + 2, 2);
                    }},
        RefusalCase{"UnknownAttachmentKind",
                    [](Item& i) {
                        const float zero[3] = {};
                        // Attaching puts reference pieces between the root and the item block. The
                        // patch hits the first of them, the kind of owner.
                        i.attach_to(other_item(), 0, zero, zero);
                    },
                    [](std::string& b) { patch_u8(b, 4 + 3 + 4 + 92 + 2, 9); }},
        RefusalCase{"AttachmentToAMissingItem",
                    [](Item& i) {
                        const float zero[3] = {};
                        // The kind piece takes 6 bytes, a length of 2 and a value of 4, so the
                        // owner's id starts 6 + 2 bytes after the root. Id 9 has no item; the list
                        // holds two.
                        i.attach_to(other_item(), 0, zero, zero);
                    },
                    [](std::string& b) { patch_u8(b, 4 + 3 + 4 + 92 + 6 + 2, 9); }},
        RefusalCase{"EmptyFlagNeitherZeroNorOne", nullptr, [](std::string& b) { patch_u8(b, 6, 2); }},
        RefusalCase{"CutShort", nullptr, [](std::string& b) { b.resize(block_at + 40); }}),
    [](const auto& info) { return std::string(info.param.label); });

// A name longer than the record is cut on entry after its last whole character, so the item saves and
// loads again with the name it shows.
struct LongName {
    const char* label;
    uint32_t mode;
    std::string text; // in the mode's encoding, with its terminator
    uint32_t kept;    // bytes kept
};
// gtest looks for PrintTo when it shows a parameter; with it a failure prints the label instead of
// the raw contents.
void PrintTo(const LongName& n, std::ostream* out) { *out << n.label; }

class ItemLongNames : public ItemRecords, public ::testing::WithParamInterface<LongName> {};

TEST_P(ItemLongNames, AreCutToTheRecordAndLoadAgain) {
    const LongName& n = GetParam();
    test::TextEncodingGuard encoding;
    // Must come before set_name, which cuts by the current mode. The range makes bytes 0x81 to
    // 0x9F the first half of a two-byte character in the lead table mode.
    set_code_page(nullptr, 1234, n.mode, "81-9f");
    Item& it = add(plain_info, 0, 0);
    it.set_name(n.text.data());
    EXPECT_EQ(TextCursor(it.display_name()).byte_size(), n.kept);
    EXPECT_EQ(std::string(it.display_name(), n.kept), n.text.substr(0, n.kept));
    save("a.sav");
    ASSERT_EQ(load("a.sav"), 1);
    const char* back = item_array.item(1)->display_name();
    EXPECT_EQ(TextCursor(back).byte_size(), n.kept);
    // Two zero bytes must follow the kept text, because in the two-byte mode a single one does not
    // end it.
    EXPECT_EQ(std::string(back, n.kept + 2), n.text.substr(0, n.kept) + std::string(2, '\0'));
}

INSTANTIATE_TEST_SUITE_P(Table, ItemLongNames,
                         ::testing::Values(LongName{"SingleByte", text_mode_single_byte, std::string(40, 'N') + '\0',
                                                    32},
                                           // A two-byte character at bytes 32 and 33 does not fit: 31 bytes are kept.
                                           LongName{"LeadByteCharacterAtTheEdge", text_mode_lead_table,
                                                    std::string(31, 'a') + "\x81\x40" + "bb" + '\0', 31},
                                           LongName{"TwoByteUnits", text_mode_two_byte,
                                                    [] {
                                                        std::string t;
                                                        // 20 units make 40 bytes, and 32 of them, 16 whole
                                                        // units, are kept.
                                                        for (int k = 0; k < 20; ++k) t += std::string("\x30\x42", 2);
                                                        return t + std::string(2, '\0');
                                                    }(),
                                                    32}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ItemRecords, ReadClampsTheTextureVariantAndTerminatesTheScriptName) {
    add(plain_info, 0, 0);
    std::string bytes = dir.read(save("a.sav"));
    // Unlike the refusal cases, these bad values are put right and the list still loads: 9 becomes
    // 2.
    patch_u8(bytes, block_at + 38, 9);
    // Fills all 33 bytes of the script name, leaving no terminator. The reader has to end it
    // itself, which leaves 32 characters.
    for (size_t k = 0; k < 33; ++k) patch_u8(bytes, 4 + 3 + 4 + 2 + 36 + k, 'S');
    dir.write("b.sav", bytes);
    ASSERT_EQ(load("b.sav"), 1);
    Item* it = item_array.item(1);
    EXPECT_EQ(it->texture_variant, 2);
    EXPECT_EQ(std::strlen(it->particle_script), 32u);
}

TEST_F(ItemRecords, QueuedOrderPastItsLastSubOrderIsRefused) {
    Item& bench = add(plain_info, 0, 0);
    ItemOrder& o = bench.order_queue()[0];
    o.owner = &bench;
    o.def = order_res.get(1); // no sub-orders
    // The order definition has no sub-orders, so 1 points past its end. Writing does not mind; the
    // reader refuses.
    o.sub_order = 1;
    bench.order_count = 1;
    save("a.sav");
    EXPECT_EQ(load("a.sav"), 0);
}

TEST_F(ItemRecords, AttachedObjectNeedsAReadInProgress) {
    Item& a = add(plain_info, 0, 0);
    const float zero[3] = {};
    a.attach_to(other_item(), 0, zero, zero);
    save("a.sav");
    File f;
    f.open("a.sav", 1, 1);
    // Reads the file directly instead of through load(). The same kind of record is tied to its
    // owner there, but here the attachment makes the read fail.
    EXPECT_EQ(item_array.read(f), 0);
}

TEST_F(ItemRecords, OwnerOfNoListedKindFailsTheWrite) {
    Item& a = add(plain_info, 0, 0);
    WorldObject bare;
    const float zero[3] = {};
    a.attach_to(&bare, 0, zero, zero);
    File f;
    f.create("a.sav", 1, 1);
    EXPECT_EQ(item_array.write(f), 0);
    // bare is destroyed when the test body ends, while the item lives on until TearDown, so it
    // must be detached first.
    a.attach_to(nullptr, 0, zero, zero);
}

// A unit names its id and is found by it again: the reference carries the id, sign-extended.
TEST_F(ItemRecords, ObjectOnAUnitIsTiedToItAgain) {
    test::FakeUnits units;
    test::InstalledUnits installed(units);
    test::FakeUnit& unit = units.add(0xFFFE, UnitKind::visitor); // id -2 as the unit list's signed short
    Item& a = add(plain_info, 0, 0);
    const float zero[3] = {};
    a.attach_to(&unit, 2, zero, zero);
    std::string bytes = dir.read(save("a.sav"));
    // The reference starts where an unattached item would have its block. It consists of three
    // pieces of 6 bytes, a 16-bit length and a 32-bit value each, so the id -2 fills four bytes.
    EXPECT_EQ(bytes.substr(4 + 3 + 4 + 92, 18),
              std::string("\x04\x00\x01\x00\x00\x00\x04\x00\xFE\xFF\xFF\xFF\x04\x00\x00\x00\x00\x00", 18));
    ASSERT_EQ(load("a.sav"), 1);
    EXPECT_EQ(item_array.item(1)->attach_owner(), &unit);
    // The unit is gone once the body ends, before TearDown runs, so the item tied to it is cleared
    // while it still exists.
    item_array.clear();
}

TEST_F(ItemRecords, ReleasingModelsTakesTheFiguresAndHeldItemsToo) {
    Item& stand = add(stand_info, 4, 0);
    Item& cup = add(plain_info, 0, 0);
    Prop& vendor = *stand.server;
    // A held item is named by its id and not by a pointer, so releasing has to find the cup
    // through the list.
    vendor.held_a = cup.id;
    vendor.holds_a = 1;
    for (WorldObject* o :
         {static_cast<WorldObject*>(&stand), static_cast<WorldObject*>(&vendor), static_cast<WorldObject*>(&cup)}) {
        ActorCreateInfo info;
        info.owner_record = o;
        o->actor = actor_list.create_actor(info);
    }
    stand.release_models(false);
    EXPECT_EQ(stand.actor, nullptr);
    EXPECT_EQ(vendor.actor, nullptr);
    EXPECT_EQ(cup.actor, nullptr);
    // No actor is left alive, so the models were destroyed and not merely dropped from the three
    // pointers.
    EXPECT_EQ(actor_list.live_count(), 0);
}

TEST_F(ItemRecords, ReleasingTheFigureLetsGoOfWhatItHolds) {
    Item& stand = add(stand_info, 4, 0);
    Item& cup = add(plain_info, 0, 0);
    const float zero[3] = {};
    // The cup is linked both ways: it is attached to the figure, and the figure names it in
    // held_b. Releasing the stand must undo the attachment, or the cup would point to a figure
    // that is gone.
    cup.attach_to(stand.server, 2, zero, zero);
    stand.server->held_b = cup.id;
    stand.server->holds_b = 1;
    stand.release();
    EXPECT_EQ(stand.server, nullptr);
    EXPECT_EQ(cup.attach_owner(), nullptr);
    stand.release(); // twice is harmless
}

TEST_F(ItemRecords, RunningEffectRestartsWithItsTwoModes) {
    std::ifstream in(test::game_data_dir() + "/RESOURCE/PSCRIPT.RES", std::ios::binary);
    ASSERT_TRUE(in);
    // The resource file must be in the temporary directory before init() below reads it.
    dir.write("RESOURCE/PSCRIPT.RES", std::string(std::istreambuf_iterator<char>(in), {}));
    particle_emitter_res.init();
    Item& it = add(plain_info, 0, 0);
    ASSERT_TRUE(it.start_particle_script("TRAINSMOKE", 1, 1, false));
    // A loaded item carries this mark, so without it the two files would differ.
    it.item_flags |= Item::flag_loaded;
    std::string first = dir.read(save("a.sav"));
    ASSERT_EQ(load("a.sav"), 1);
    Item* back = item_array.item(1);
    ASSERT_NE(back->emitter, nullptr);
    EXPECT_EQ(back->emitter->attach_mode, 1);
    EXPECT_EQ(back->emitter->game_time, 1);
    EXPECT_STREQ(back->particle_script, "TRAINSMOKE");
    EXPECT_EQ(dir.read(save("b.sav")), first);
    // Items are cleared while the emitter resource is still loaded, since the running effect came
    // from it. TearDown then clears an empty list.
    item_array.clear();
    particle_emitter_res.deinit();
}

TEST(FigureTurn, MovesAQuarterTurnPerSecondNeverPastTheTarget) {
    Prop p;
    p.set_target(1.0f, 0.0f, -0.1f);
    // A quarter turn per second is pi / 2 * 0.1 = 0.157 in 100 ms. The first angle gets that far
    // towards 1.0; the third needs only 0.1 and stops exactly at its target.
    p.turn_step(100);
    EXPECT_FLOAT_EQ(p.rotation[0], 0.15707964f);
    EXPECT_FLOAT_EQ(p.rotation[1], 0.0f);
    EXPECT_FLOAT_EQ(p.rotation[2], -0.1f);
}

} // namespace
