// A session on the demo park on Mesa's GL: a zebra adopted and clicked into the paddock, and a keeper hired
// and pressed onto the path, both by the input steps of their modes; each stands where it was put and is
// drawn there.
#include "data/living/human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "render3d/camera.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/view3d.h"
#include "tests/view/residents_frame_fixture.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "view/modes/place_unit_modes.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test {
namespace {

// Drives the global zoo_view and input as a player would. The zoo pointer stays null until a test
// has shown its park, and the helpers use it unchecked, so it must be set before they are called.
class PlaceUnitGl : public ResidentsFrameGl {
protected:
    void TearDown() override {
        input.held[BUTTON_LEFT] = 0;
        input.mouse_event = 0;
        input.event_kind = 0;
        // The modes are reset just when the application did start. The undo record is dropped
        // while the session still stands, before the base class takes it down.
        if (app_started) {
            zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
            zoo_view.modes().set_undo(nullptr, 0);
            zoo_view.modes().place_unit_modes().animal_model = 0;
            zoo_view.modes().place_unit_modes().staff_type = zoo_view.modes().place_unit_modes().staff_candidate =
                zoo_view.modes().place_unit_modes().staff_firm = 0;
        }
        ResidentsFrameGl::TearDown();
        clear_economy();
    }
    void look_at_cell(int x, int z) {
        Camera camera = zoo_view.view->current_camera;
        // Cells are 32 units wide: cell (24, 20) puts the centre at (768, 640), the cell's low
        // corner. Both views get the same camera.
        camera.centre = {32.0f * float(x), 32.0f * float(z), 0.0f};
        camera.distance = 600.0f;
        camera.pitch = 1.1f;
        zoo_view.view->set_camera(camera);
        zoo_view.back_view->set_camera(camera);
    }
    bool screen_of(int x, int z, int32_t& sx, int32_t& sy) {
        // The point projected is the middle of the cell, 16 units in from its low corner, at the
        // height of that corner; cell (24, 20) gives (784, 656).
        const float h = zoo->corner(x, z)->height;
        return zoo_view.view->project({32.0f * float(x) + 16.0f, 32.0f * float(z) + 16.0f, h}, sx, sy, nullptr);
    }
    // The input step of the mode with this frame's event, then the event is spent.
    void step() {
        zoo_view.run_mode_step(false);
        // A spent event must not reach the next step, or one press would be seen twice.
        input.mouse_event = 0;
        input.event_kind = 0;
    }
    // The mouse rests over the cell for a frame, then the left button goes down and up there.
    void click_at(int x, int z) {
        int32_t sx = 0, sy = 0;
        // A fatal check ends this helper and not the test, which goes on to its count of units and
        // fails there.
        ASSERT_TRUE(screen_of(x, z, sx, sy));
        input.mouse_x = sx, input.mouse_y = sy;
        // This step carries no event; it lets the mode take up the cursor cell that the press then
        // uses.
        step();
        input.held[BUTTON_LEFT] = 1;
        input.buttons[BUTTON_LEFT] = {sx, sy, 0, 0, 1, Misc::time_ms(), 0};
        input.mouse_event = 1, input.event_kind = BUTTON_LEFT;
        step();
        input.held[BUTTON_LEFT] = 0;
        input.buttons[BUTTON_LEFT].release_x = sx, input.buttons[BUTTON_LEFT].release_y = sy;
        // 50 ms between down and up make a short click, not a hold that would turn the animal.
        input.buttons[BUTTON_LEFT].release_time = input.buttons[BUTTON_LEFT].press_time + 50;
        // A button going up is reported as its number plus 5, a button going down as the number
        // alone.
        input.mouse_event = 1, input.event_kind = BUTTON_LEFT + 5;
        step();
    }
    // A firm of the park in a group with money.
    Firm& hiring_firm() {
        // The links run both ways: the firm names its group, the group lists the firm, and the zoo
        // names them both.
        const uint16_t g = group_array.add(1000000.0f);
        Firm* f = firm_array.add(int16_t(zoo->zoo_id), "Harbour");
        f->group_index = static_cast<int16_t>(g);
        group_array.get(g)->add_firm(f->id);
        zoo->firm_id = static_cast<uint16_t>(f->id);
        zoo->group_id = g;
        return *f;
    }
    Unit* unit_at(int x, int z, bool animal) const {
        // List positions count from 1. The kind is compared as well as the cell, so a person on
        // the cell is not taken for the animal. Without a match the result is null.
        for (int32_t k = 1; k <= zoo->list(list_units).count; ++k)
            if (Unit* u = unit_of(zoo->unit(static_cast<int16_t>(k)));
                u && u->is_animal() == animal && u->cell_x == x && u->cell_z == z)
                return u;
        return nullptr;
    }
    // The actor is drawn over the footprint of the unit's cell.
    void expect_drawn_at(const Unit& u, int x, int z) {
        ASSERT_NE(u.actor, nullptr);
        // The expected middle of the footprint moves with the size: at x 10 a size of 1 gives 336
        // and a size of 2 gives 352. The unit may be off by less than one cell.
        const float cx = 32.0f * float(x) + 16.0f * float(u.size), cz = 32.0f * float(z) + 16.0f * float(u.size);
        EXPECT_LT(std::fabs(u.x - cx), 32.0f);
        EXPECT_LT(std::fabs(u.z - cz), 32.0f);
    }

    Zoo* zoo = nullptr;
};

TEST_F(PlaceUnitGl, AZebraInThePaddockAndAKeeperOnThePathStandWhereTheyWerePut) {
    zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    Firm& firm = hiring_firm();
    const uint16_t zebra = species_res.find_subspecies("ZEBRA");
    const uint16_t model = model_species_res.find_model(zebra, 'F', 'A');
    ASSERT_NE(model, 0);

    // A free cell of the paddock for the zebra.
    const uint16_t paddock = zoo->cell(24, 20)->cage_id();
    ASSERT_NE(paddock, 0);
    int zx = -1, zz = -1;
    // A square of the longer side is tested, so the place found has room whichever way the animal
    // faces.
    const int size = std::max<int>(model_species_res.get(model)->sizes[0], model_species_res.get(model)->sizes[1]);
    // Both loops stop at the first hit, because zx leaves -1 there; a zx still at -1 tells the
    // check below that the search failed.
    for (int z = 12; z < 32 && zx < 0; ++z)
        for (int x = 14; x < 36 && zx < 0; ++x)
            if (zoo->cell(x, z)->cage_id() == paddock &&
                zoo_can_place_animal(*zoo, zebra, 'A', CellRect::sized(x, z, size, size), true, nullptr, 0))
                zx = x, zz = z;
    ASSERT_GE(zx, 0) << "no free cell in the paddock";
    look_at_cell(zx, zz);
    Image frame;
    ASSERT_TRUE(draw(frame));

    const int32_t animals = zoo->list(list_animals).count;
    zoo_view.modes().place_unit_modes().animal_model = int16_t(model);
    zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ANIMAL, 0);
    click_at(zx, zz);
    EXPECT_EQ(zoo->list(list_animals).count, animals + 1) << zoo_view.modes().status_text;
    Unit* placed = unit_at(zx, zz, true);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->subspecies(), zebra);
    EXPECT_EQ(zoo->cell(zx, zz)->cage_id(), paddock);
    ASSERT_TRUE(draw(frame));
    expect_drawn_at(*placed, zx, zz);

    // A keeper on a cell of the main path near the paddock.
    int kx = -1, kz = -1;
    for (int z = 10; z < 50 && kx < 0; ++z)
        for (int x = 36; x < 60 && kx < 0; ++x)
            if (zoo->road_type(*zoo->cell(x, z)) &&
                zoo_can_place_human(*zoo, human_zoo_keeper, CellRect::sized(x, z, 1, 1), nullptr))
                kx = x, kz = z;
    ASSERT_GE(kx, 0) << "no path cell for the keeper";
    look_at_cell(kx, kz);
    ASSERT_TRUE(draw(frame));
    // Placing an adopted animal leaves its mode on, so it is ended by hand before the staff fields
    // are filled in.
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    zoo_view.modes().place_unit_modes().staff_type = human_zoo_keeper;
    zoo_view.modes().place_unit_modes().staff_candidate = 1;
    zoo_view.modes().place_unit_modes().staff_firm = static_cast<uint16_t>(firm.id);
    zoo_view.set_mode(ZOOVIEW_MODE_PLACE_STAFF, 1);
    const int32_t staff = zoo->list(list_staff).count;
    click_at(kx, kz);
    EXPECT_EQ(zoo->list(list_staff).count, staff + 1) << zoo_view.modes().status_text;
    Unit* keeper = unit_at(kx, kz, false);
    ASSERT_NE(keeper, nullptr);
    // Hiring ends its mode by itself, unlike placing the adopted zebra.
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
    ASSERT_TRUE(draw(frame));
    expect_drawn_at(*keeper, kx, kz);
    EXPECT_EQ(unit_at(zx, zz, true), placed) << "the zebra stays where it was put";
}

} // namespace
} // namespace test
