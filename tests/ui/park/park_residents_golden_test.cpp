// Panels over the demo park and its residents on Mesa's GL, drawn by the application's frame at 800 x 600:
// the snack stand's goods, the souvenir stand's animal toys with a zebra chosen, and a zebra's preference
// note. Each frame, reduced by four, is compared with its committed reference image in tests/ui/data/,
// which is only rewritten on purpose (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix>
// writes the full frames).
#include "animals/animal.h"
#include "data/living/species_res.h"
#include "data/park/goods_res.h"
#include "data/park/item_res.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "game/economy/firm.h"
#include "game/economy/goods_array.h"
#include "game/economy/group.h"
#include "gx2d/sprite_set.h"
#include "tests/view/residents_frame_fixture.h"
#include "ui/facility/animal_goods_panel.h"
#include "ui/park/park_panels.h"
#include "ui/ui_install.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/shop.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum Shown { show_goods, show_toys, show_note };

struct ResidentsFrameCase {
    const char* name;
    Shown shown;
};

class ResidentsFrame : public test::ResidentsFrameGl, public ::testing::WithParamInterface<ResidentsFrameCase> {
protected:
    void SetUp() override {
        video_width = 800;
        video_height = 600;
        ResidentsFrameGl::SetUp();
        if (IsSkipped() || !residents_ready) return;
        // The shops take their product lines from the goods records as the map builds them.
        resource_set_list.select(resource_set_list.find("STD"));
        goods_res.init();
        resource_set_list.close_set();
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        for (auto [set, name] : sets) set->load(name);
        resource_set_list.close_set();
        install_ui();
    }
    void TearDown() override {
        if (residents_ready) {
            if (goods_panel.is_open) goods_panel.close();
            for (Panel* p : {static_cast<Panel*>(&goods_panel), static_cast<Panel*>(&item_detail_panel),
                             static_cast<Panel*>(&note_preference_panel)})
                if (p->initialised) p->deinit();
            item_detail_panel.item_id = 0;
            uninstall_ui();
            unit_array.clear(); // the map's residents, before their zoo goes
            item_array.clear();
            goods_array.clear();
            firm_array.clear();
            group_array.clear();
            for (auto [set, name] : sets) set->free();
            goods_res.deinit();
        }
        ResidentsFrameGl::TearDown();
    }
    bool frame(test::Image& out) {
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        game_app.draw_frame();
        return test::read_back(device_object.device, out);
    }
    // The park's first animal of that subspecies code.
    static UAnimal* first_animal(Zoo& zoo, const char* code) {
        const uint16_t subspecies = species_res.find_subspecies(code);
        for (int16_t k = 1; k <= zoo.list(list_animals).count; ++k)
            if (UAnimal* a = zoo.animal(k); a && a->subspecies() == subspecies) return a;
        return nullptr;
    }
    static constexpr std::pair<SpriteSet*, const char*> sets[] = {
        {&commonis_sprites, "COMMONIS"}, {&idetail_sprites, "IDETAIL"},   {&goodlst_sprites, "GOODLST"},
        {&gooditem_sprites, "GOODITEM"}, {&animgood_sprites, "ANIMGOOD"}, {&animshgd_sprites, "ANIMSHGD"},
        {&notein_sprites, "NOTEIN"},     {&nnotein_sprites, "NNOTEIN"},   {&animalin_sprites, "ANIMALIN"},
        {&animalis_sprites, "ANIMALIS"}};
};

TEST_P(ResidentsFrame, MatchesItsReference) {
    if (!residents_ready) GTEST_SKIP() << "no GL";
    const ResidentsFrameCase& c = GetParam();
    misc.set_seed(2468);
    // The demo ships no toy shop: the souvenir stand stands in for one, so that it sells the animals' toys.
    ItemInfo* stand = item_res.get_item_info(item_res.find_item_info("SOUVENIR_STAND"));
    ASSERT_NE(stand, nullptr);
    const uint16_t stand_type = stand->item_type;
    if (c.shown == show_toys) stand->item_type = Shop::toy_shop_type;
    Zoo* zoo = show_demo_park_with_firm();
    ASSERT_NE(zoo, nullptr);
    // Names of their own: the name tables are not read here.
    static const char* const names[] = {"Pip",  "Juno", "Rufus", "Kiri", "Moss", "Tansy", "Otto",
                                        "Wren", "Bea",  "Hugo",  "Lark", "Nia",  "Sol",   "Tova"};
    for (int16_t k = 1; k <= zoo->list(list_animals).count; ++k)
        if (UAnimal* a = zoo->animal(k))
            a->set_name((std::string(names[(k - 1) % 14]) + (k > 14 ? " II" : "")).c_str());
    UAnimal* zebra = first_animal(*zoo, "ZEBRA");
    ASSERT_NE(zebra, nullptr) << "a zebra in the demo park";

    if (c.shown == show_note) {
        ASSERT_EQ(note_preference_panel.init(250, 60, 209, 322, 0, 1, 0, 1, 0, 0), 1);
        note_preference_panel.note_open_for_message(NotePanel::kind_preferences, int16_t(zebra->id));
        note_preference_panel.run_process();
    } else {
        Item* shop = first_item(c.shown == show_goods ? "FOOD_STAND" : "SOUVENIR_STAND", int16_t(zoo->zoo_id));
        ASSERT_NE(shop, nullptr);
        ASSERT_EQ(item_detail_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        ASSERT_EQ(goods_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        if (c.shown == show_toys) {
            add_animal_toys(*zebra);
            if (UAnimal* dolphin = first_animal(*zoo, "DOLPHIN")) add_animal_toys(*dolphin);
        }
        item_detail_panel.open(shop->id);
        item_detail_panel.run_process();
        goods_panel.open(shop->id);
        ASSERT_FALSE(goods_panel.rows.empty()) << "the shop's product lines";
        if (c.shown == show_toys) {
            goods_panel.animal_goods_page.open();
            goods_panel.animal_goods_page.rebuild_list();
            AnimalGoodsPanel& page = goods_panel.animal_goods_page;
            page.selected_unit = uint16_t(zebra->id);
            // Scrolled so that the zebra's row is the last one shown.
            for (size_t i = 0; i < page.entries.size(); ++i)
                if (page.entries[i].unit_id == zebra->id && int32_t(i) >= AnimalGoodsPanel::rows_shown)
                    page.list_bar.set_position(int32_t(i) + 2 - AnimalGoodsPanel::rows_shown);
            zebra->block.advertising_level = 60.0f, zebra->block.sales_fame = 25.0f;
            zebra->block.performance_fame = 80.0f, zebra->block.sighting_fame = 45.0f;
        }
    }

    test::Image image;
    ASSERT_TRUE(frame(image));
    ASSERT_TRUE(frame(image));
    ASSERT_EQ(image.width, 800u);
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), std::string("tests/ui/data/") + c.name + ".ppm"));
    stand->item_type = stand_type;
}

INSTANTIATE_TEST_SUITE_P(Frames, ResidentsFrame,
                         ::testing::Values(ResidentsFrameCase{"goods_stand_800", show_goods},
                                           ResidentsFrameCase{"goods_animal_toys_800", show_toys},
                                           ResidentsFrameCase{"preference_note_800", show_note}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
