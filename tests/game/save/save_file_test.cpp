/*
 * Checks that the running game survives a trip through its record stream and through complete save
 * files, and that damaged ones are refused. The stream tests write the records with write_stream,
 * often patch the bytes at offsets found from the record markers, and read them back with
 * read_stream. The file tests go through save_slot or plain_save, then edit the end of the file,
 * where the header, its length and the version tag follow the stream. Files edited on disk are
 * scanned again before their slot is looked up, so the list reflects the new bytes. The state is
 * global, so tests change the game between writing and reading to show that the values came from
 * the file.
 */
#include "tests/game/save/save_fixture.h"

#include "engine/dyn_array.h"
#include "platform/byte_stream.h"
#include "tests/support/data/item_catalogue.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_records.h"

#include <cstring>
#include <functional>

namespace {

using test::SaveGame;

// Copies through memcpy because the offset may be unaligned. The caller makes sure that at + 4
// stays within the string.
uint32_t u32_at(const std::string& bytes, size_t at) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Overwrites four bytes in place and never grows the string, so the offsets of everything else
// hold.
void put_u32_at(std::string& bytes, size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

TEST_F(SaveGame, TheRecordsWriteReadAndWriteTheSameBytes) {
    const std::string first = write_stream("first.bin");
    // The markers stand where they should: the stream starts with one.
    ASSERT_GE(first.size(), 6u);
    // A piece is a two-byte length followed by its bytes, here 4 and the marker's value. The
    // explicit 6 is needed because the second byte is zero and would end a plain C string.
    EXPECT_EQ(first.substr(0, 6), std::string("\x04\x00\xEE\xEB\xAC\x2F", 6));

    // The running game changes; reading the stream replaces it.
    firm_array.clear();
    message_log.clear();
    goods_array.clear();
    game_clock.init(2010, 1, 1);
    game_clock.real_seconds = [] { return now; };
    game_app.game_time = 1;
    ASSERT_TRUE(read_stream("first.bin"));
    ASSERT_NE(firm_array.get(1), nullptr);
    EXPECT_STREQ(firm_array.get(1)->name, "Harbour Park");
    EXPECT_FLOAT_EQ(firm_array.get(1)->fee, 14.5f);
    EXPECT_EQ(firm_array.get(1)->message_count(), 2);
    ASSERT_NE(goods_array.get(1), nullptr);
    EXPECT_EQ(goods_array.get(1)->sold, 12u);
    EXPECT_EQ(game_clock.year, 2004u);
    EXPECT_EQ(game_app.game_time, 123456u);
    EXPECT_EQ(game.loading, 0);

    // Writing again and comparing bytes also covers fields that have no expectation above; a
    // mismatch reports the first differing offset.
    const std::string second = write_stream("second.bin");
    EXPECT_EQ(first_difference(first, second), -1) << first.size() << " and " << second.size() << " bytes";
}

// Pins the order of the records, which the stream depends on. The check of 17 catches a record
// added or dropped between the decor and zoo_view, since that would shift zoo_view's number.
TEST_F(SaveGame, TheUnitsAreTheSeventhRecordBetweenTheFirmsAndTheDecor) {
    EXPECT_STREQ(save_record_owner(6), "firm_array");
    EXPECT_STREQ(save_record_owner(7), "unit_array");
    EXPECT_STREQ(save_record_owner(8), "decor_array");
    EXPECT_STREQ(save_record_owner(17), "zoo_view");
}

TEST_F(SaveGame, TheLoadingFlagIsSetFromTheFourthRecordOn) {
    // A stream cut after its fourth marker: the flag was set by then, and a failed read clears it again.
    const std::string stream = write_stream("whole.bin");
    // marker_at gives the offset of the marker's value, past its length, so adding 4 keeps the
    // marker whole and nothing of the record behind it.
    dir.write("SAVE/cut.bin", stream.substr(0, marker_at(stream, 4) + 4));
    EXPECT_FALSE(read_stream("cut.bin"));
    EXPECT_EQ(game.loading, 0);
}

TEST_F(SaveGame, AMarkerThatIsNotTheMarkerFailsTheRead) {
    std::string stream = write_stream("whole.bin");
    // Only the first byte of the value changes. The piece's length still says 4, so the read fails
    // on the marker's value and not on a piece of the wrong size.
    stream[marker_at(stream, 2)] = 0x00;
    dir.write("SAVE/bad.bin", stream);
    EXPECT_FALSE(read_stream("bad.bin"));
}

TEST_F(SaveGame, AGroupWrittenWithALongerOrShorterImageStillLoads) {
    // The first group's image piece, stretched by 7 bytes and cut by 7: the reader zero-fills and skips.
    const std::string stream = write_stream("whole.bin");
    const size_t at = marker_at(stream, 4);
    // Marker 4, then the u16 slot count piece (4 bytes), the slot's empty flag (3 bytes), the image piece.
    const size_t image_at = at + 4 + 4 + 3;
    uint16_t length;
    std::memcpy(&length, stream.data() + image_at, 2);
    ASSERT_EQ(length, Group::image_size);
    // The length prefix has to change together with the bytes, or the reader would look for the
    // next piece at the wrong offset. With 7, filler goes in right after the image; with -7, the
    // image's last 7 bytes go.
    for (int delta : {7, -7}) {
        std::string changed = stream;
        const uint16_t n = static_cast<uint16_t>(length + delta);
        std::memcpy(changed.data() + image_at, &n, 2);
        if (delta > 0) changed.insert(image_at + 2 + length, std::string(static_cast<size_t>(delta), '\x55'));
        else changed.erase(image_at + 2 + length - 7, 7);
        dir.write("SAVE/changed.bin", changed);
        EXPECT_TRUE(read_stream("changed.bin")) << delta;
        ASSERT_NE(group_array.get(1), nullptr);
        EXPECT_EQ(group_array.get(1)->id, 1);
    }
}

TEST_F(SaveGame, ASaveIsCompressedAndLoadsBack) {
    GameFileRecord* slot = save_slot("SAVE\\GAME0000.SAV", "Harbour in spring");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->header.compressed, 1);
    EXPECT_EQ(slot->version_tag, save_tag_current);
    EXPECT_STREQ(slot->header.save_name, "Harbour in spring");
    EXPECT_STREQ(slot->header.firm_name, "");
    EXPECT_EQ(slot->header.day, game_clock.day);
    EXPECT_EQ(slot->header.profile_serial, SaveHeader::no_profile);
    EXPECT_FALSE(exists("SAVE\\GAME0000.SAV.tmp"));

    // Renamed after the save, so the old name can only return through the load.
    firm_array.get(1)->set_name("Someone else's");
    ASSERT_EQ(slot->load(), 1);
    EXPECT_STREQ(firm_array.get(1)->name, "Harbour Park");
    EXPECT_FALSE(exists("SAVE\\loadgame.TMP"));
    EXPECT_STREQ(game_file_array.message, "");
}

// plain_save puts a trailer behind a bare record stream, so the header says 0 for compressed and
// the load has nothing to expand.
TEST_F(SaveGame, APlainStreamLoadsFromTheSaveFileItself) {
    GameFileRecord* slot = plain_save("PLAIN.SAV");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->header.compressed, 0);
    firm_array.get(1)->fee = 1.0f;
    ASSERT_EQ(slot->load(), 1);
    EXPECT_FLOAT_EQ(firm_array.get(1)->fee, 14.5f);
}

TEST_F(SaveGame, AnOlderTaggedFileIsReadAndNeverWritten) {
    // A game without parks: the layouts differ only in the parks' records.
    firm_array.clear();
    zoo_list.clear();
    ASSERT_NE(save_slot("SAVE\\OLD.SAV", "old"), nullptr);
    std::string bytes = dir.read("SAVE/OLD.SAV");
    // The tag is the file's last four bytes; changing it alone turns a current save into an older
    // one.
    put_u32_at(bytes, bytes.size() - 4, save_tag_older);
    dir.write("SAVE/OLD.SAV", bytes);
    // The listed slot was made while the file still had the current tag, so the list has to be
    // rebuilt to see the older one.
    game_file_array.scan(".\\", 1);
    GameFileRecord* slot = game_file_array.find("SAVE\\OLD.SAV");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->version_tag, save_tag_older);
    ASSERT_EQ(slot->load(), 1);

    // Saving into the slot listed as older writes the current tag.
    ASSERT_NE(save_slot("SAVE\\OLD.SAV", "old"), nullptr);
    const std::string again = dir.read("SAVE/OLD.SAV");
    EXPECT_EQ(u32_at(again, again.size() - 4), save_tag_current);
}

TEST_F(SaveGame, AHeaderLongerThanItsFieldsGivesItsFirst208Bytes) {
    ASSERT_NE(save_slot("SAVE\\LONG.SAV", "long header"), nullptr);
    std::string bytes = dir.read("SAVE/LONG.SAV");
    const std::string tag = bytes.substr(bytes.size() - 4);
    // Takes off the header length and the tag, four bytes each, so that filler can go directly
    // behind the 208 header bytes.
    bytes.resize(bytes.size() - 8);
    bytes += std::string(92, '\x77');
    // 208 + 92 = 300, which is 0x12C, stored low byte first as 2C 01 00 00. Counting back 300
    // bytes from the length lands on the real header's start, with the filler at its end.
    bytes += std::string("\x2C\x01\x00\x00", 4) + tag; // 300
    dir.write("SAVE/LONG.SAV", bytes);
    game_file_array.scan(".\\", 1);
    GameFileRecord* slot = game_file_array.find("SAVE\\LONG.SAV");
    ASSERT_NE(slot, nullptr);
    EXPECT_STREQ(slot->header.save_name, "long header");
    EXPECT_EQ(slot->load(), 1);
}

// A save whose attached object names an owner the stream does not hold fails the whole read; the same save
// unspoiled ties the object to its owner again.
struct AttachmentCase {
    const char* name;
    // Replace the saved kind and owner id in the stream; the index stays 0.
    uint32_t kind, owner_id;
};

class UnresolvableAttachment : public SaveGame, public ::testing::WithParamInterface<AttachmentCase> {
protected:
    void SetUp() override {
        SaveGame::SetUp();
        test::ItemCatalogueBuilder catalogue(126, 1);
        catalogue.item(1, "PARK_BENCH", 0, 1, 1, 1);
        // The owner becomes item 1 and the held one item 2, the ids that the test and its cases
        // rely on.
        const uint32_t owner = item_array.add(1, 1, 0, 1, 1);
        const uint32_t held = item_array.add(1, 1, 0, 3, 1);
        const float zero[3] = {};
        item_array.item(held)->attach_to(item_array.item(owner), 0, zero, zero);
    }
    // The base class clears neither the items nor their catalogue, so they go here, before its own
    // clean-up.
    void TearDown() override {
        item_array.clear();
        item_res.deinit();
        SaveGame::TearDown();
    }
    // The attachment reference as the stream holds it: kind, owner id and index, three 4-byte pieces.
    static std::string reference(uint32_t kind, uint32_t owner) {
        std::string r;
        for (uint32_t v : {kind, owner, 0u})
            r += std::string("\x04\x00", 2) + std::string(reinterpret_cast<char*>(&v), 4);
        return r;
    }
};

TEST_P(UnresolvableAttachment, FailsTheReadThatAResolvableOnePasses) {
    std::string stream = write_stream("whole.bin");
    const std::string saved = reference(attachment_item, 1);
    const size_t at = stream.find(saved);
    ASSERT_NE(at, std::string::npos);
    // The pattern must occur once only, or the replacement below could hit bytes that are not the
    // attachment.
    ASSERT_EQ(stream.find(saved, at + 1), std::string::npos);

    // The unspoilt stream is read first, so a later failure can only come from the replaced
    // reference.
    ASSERT_TRUE(read_stream("whole.bin"));
    ASSERT_NE(item_array.item(2), nullptr);
    EXPECT_EQ(item_array.item(2)->attach_owner(), item_array.item(1));

    // Both references are 18 bytes, three pieces of 2 + 4, so nothing behind them moves.
    stream.replace(at, saved.size(), reference(GetParam().kind, GetParam().owner_id));
    dir.write("SAVE/spoilt.bin", stream);
    EXPECT_FALSE(read_stream("spoilt.bin"));
    EXPECT_EQ(game.loading, 0);
}

// The stream holds items 1 and 2 only, so owner 9 is missing. The other cases name id 1, which
// exists as a plain bench, and fail through the kind instead.
INSTANTIATE_TEST_SUITE_P(Kinds, UnresolvableAttachment,
                         ::testing::Values(AttachmentCase{"ItemNotInTheList", attachment_item, 9},
                                           AttachmentCase{"NoUnitsAtAll", attachment_unit, 1},
                                           AttachmentCase{"PropOfAnItemWithoutOne", attachment_prop, 1},
                                           AttachmentCase{"VehicleOfAnItemThatIsNoStation", attachment_train_vehicle,
                                                          1},
                                           AttachmentCase{"BoatOfAnItemThatIsNoLake", attachment_boat, 1},
                                           AttachmentCase{"KindOfNoOwner", 6, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TrailerCase {
    const char* name;
    // Edits the bytes of a good save in place and may shorten them.
    std::function<void(std::string&)> spoil;
    // The id in t_error of the message expected when the file is read directly.
    int32_t text;
};

class DamagedTrailer : public SaveGame, public ::testing::WithParamInterface<TrailerCase> {};

TEST_P(DamagedTrailer, IsLeftOutOfTheListQuietlyAndRefusedWithItsText) {
    ASSERT_NE(save_slot("SAVE\\GOOD.SAV", "good"), nullptr);
    std::string bytes = dir.read("SAVE/GOOD.SAV");
    GetParam().spoil(bytes);
    dir.write("SAVE/BAD.SAV", bytes);

    game_file_array.scan(".\\", 1);
    // The one file counted is GOOD.SAV, which shows that the scan carries on despite the damaged
    // neighbour.
    EXPECT_EQ(game_file_array.count(), 1);
    EXPECT_EQ(game_file_array.find("SAVE\\BAD.SAV"), nullptr);
    EXPECT_STREQ(game_file_array.message, "");

    // Read outside a scan, the trailer records its text.
    GameFileRecord record;
    // With 1 as its second argument set_file leaves the reason in the list's message, whereas the
    // scan above left it empty.
    EXPECT_EQ(record.set_file("SAVE\\BAD.SAV", 1), 0);
    EXPECT_EQ(std::string(game_file_array.message), text(GetParam().text));
}

// Offsets count from the end: tag at -4, header length at -8, header 208 bytes before that.
// 0xFFFFFFF0 is -16 as a signed length. A length equal to the file size would start the header 8
// bytes before the file. Six bytes cannot hold even the length and tag. Losing 3 bytes leaves one
// byte of the tag, so the last four mix it with the length.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedTrailer,
    ::testing::Values(
        TrailerCase{"TagOfNeitherVersion", [](std::string& b) { put_u32_at(b, b.size() - 4, 0x76425853); }, 13},
        TrailerCase{"ReservedByteSet", [](std::string& b) { b[b.size() - 8 - 208 + 132] = 1; }, 15},
        TrailerCase{"NegativeLength", [](std::string& b) { put_u32_at(b, b.size() - 8, 0xFFFFFFF0u); }, 9},
        TrailerCase{"LengthPastTheStart",
                    [](std::string& b) { put_u32_at(b, b.size() - 8, static_cast<uint32_t>(b.size())); }, 9},
        TrailerCase{"ShorterThanATrailer", [](std::string& b) { b.resize(6); }, 9},
        // A cut-short file ends in no tag at all: it is damaged, not another version's.
        TrailerCase{"CutInTheTrailer", [](std::string& b) { b.resize(b.size() - 3); }, 15},
        TrailerCase{"CutInTheStream", [](std::string& b) { b.resize(b.size() - 8 - 208 - 40); }, 15}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
