/*
 * Shows and changes the settings of one ride, a train station or a boat lake: open or closed, fee,
 * direction, vehicle type and vehicle counts. The panel keeps the ride's id and looks it up again
 * for each step, wrapped in a TouringRide that hides which of the two kinds it is. Two button
 * arrays share one set of roles, and column() gives the one in use. On input, update_buttons first
 * sets what can be pressed, then the buttons are asked in a fixed order, and act writes the result
 * straight into the ride. That order matters, because act counts vehicles up and down without
 * checking the limits itself. Drawing refreshes the same states before it paints the rows and
 * buttons.
 */
#include "ui/facility/touring_facility_panel.h"

#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/panel_skins.h"
#include "ui/park/docked_panel.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/items/item_array.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/edit/item_parts_undo.h"
#include "world/rides/boat_fleet.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/rides/train_system.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;

// How one role looks in each column: sprite stem, help key and offset from the panel's top left
// corner. A null stem means that the column has no such button, and its entry must not be set up
// or moved.
struct RideRoleLook {
    const char* train_stem;
    const char* train_key;
    int16_t train_dx, train_dy;
    const char* boat_stem;
    const char* boat_key;
    int16_t boat_dx, boat_dy;
};

// By role; the train column ends before the large-boat pair.
const RideRoleLook looks[TouringFacilityPanel::role_count] = {
    {"s_cls_", "TBTBOSU", 253, 37, "s_cls_", "TBBBOSU", 253, 37},
    {"s_opn_", "TBTBOSD", 283, 37, "s_opn_", "TBBBOSD", 283, 37},
    {"dec28_", "TBTBTDF", 253, 67, "dec28_", "TBBBBDF", 253, 67},
    {"inc28_", "TBTBTIF", 283, 67, "inc28_", "TBBBBIF", 283, 67},
    {"trL_", "TBTBTDU", 253, 97, "trL_", "TBBBBDU", 253, 97},
    {"trR_", "TBTBTDD", 283, 97, "trR_", "TBBBBDD", 283, 97},
    {"tr02_", "TBTBST1", 253, 127, "bt01_", "TBBBST1", 253, 127},
    {"tr01_", "TBTBST2", 283, 127, "bt02_", "TBBBST2", 283, 127},
    {"tr03_", "TBTBST3", 313, 127, "bt03_", "TBBBST3", 313, 127},
    {"dec28_", "TBTBTSD", 253, 157, "zmin_", "TBBBSBD", 131, 161},
    {"inc28_", "TBTBTSU", 283, 157, "zmot_", "TBBBSBU", 153, 161},
    {nullptr, nullptr, 0, 0, "zmin_", "TBBBLBD", 295, 161},
    {nullptr, nullptr, 0, 0, "zmot_", "TBBBLBU", 317, 161},
};

using Role = TouringFacilityPanel::Role;

// The order the column's buttons are asked.
const Role train_order[] = {Role::close_ride, Role::open_ride,  Role::fee_down,      Role::fee_up,
                            Role::count_up,   Role::count_down, Role::direction_off, Role::direction_on,
                            Role::type_a,     Role::type_b,     Role::type_c};
// All 13 roles are here, against 11 in the train's list, which lacks the two for large boats. A
// role left out of its list would be drawn but would not react.
const Role boat_order[] = {Role::close_ride, Role::open_ride, Role::fee_down,   Role::fee_up,        Role::count_up,
                           Role::count_down, Role::large_up,  Role::large_down, Role::direction_off, Role::direction_on,
                           Role::type_a,     Role::type_b,    Role::type_c};

// These are the stepping buttons: they repeat while held and can jump to a limit. The others act
// once per click.
bool repeats(Role role) {
    return role == Role::fee_down || role == Role::fee_up || role == Role::count_down || role == Role::count_up ||
           role == Role::large_down || role == Role::large_up;
}

// The ride's settings, read and written the same way for a station and a lake.
struct TouringRide {
    // At most one of the two pointers is set. Where both could be asked, the station comes first.
    TrainStation* station = nullptr;
    BoatLake* lake = nullptr;

    explicit TouringRide(Item* item)
        : station(item ? item->as_train_station() : nullptr), lake(item ? item->as_boat_lake() : nullptr) {}
    // Must be true before any other method is called: without a station, they use the lake
    // unchecked.
    bool exists() const { return station || lake; }
    bool is_open() const { return station ? station->is_open() : lake->is_open(); }
    bool running() const { return station ? station->train != nullptr : lake->fleet != nullptr; }
    bool can_open() const { return station ? station->can_open() : lake->can_open(); }
    // A reference into the ride itself, so assigning to it changes the ride's fee at once.
    float& fee() const { return station ? station->admission : lake->admission; }
    float min_fee() const { return station ? train_constants.min_admission : boat_settings.min_admission; }
    float max_fee() const { return station ? train_constants.max_admission : boat_settings.max_admission; }
    float fee_step() const { return station ? train_constants.admission_step : boat_settings.admission_step; }
    bool reversed() const {
        return station ? (station->station_flags & TrainStation::flag_reverse) != 0
                       : (lake->flags & BoatLake::flag_reverse) != 0;
    }
    void set_reversed(bool on) const {
        uint8_t& flags = station ? station->station_flags : lake->flags;
        const uint8_t bit = station ? TrainStation::flag_reverse : BoatLake::flag_reverse;
        // Just the direction bit changes; the other flags in the byte stay as they were.
        flags = on ? uint8_t(flags | bit) : uint8_t(flags & ~bit);
    }
    // Types 0..2 of the train, 1..3 of the boats, as the buttons a..c.
    int type_index() const { return station ? station->variant : lake->variant - 1; }
    // The reverse of type_index: button b has index 1 and is stored as 1 for a train but as 2 for
    // boats.
    void set_type(int index) const {
        if (station) station->variant = uint8_t(index);
        else lake->variant = uint8_t(index + 1);
    }
    // A ride that isn't running has no train or fleet to ask and counts 0 riders.
    int32_t riders() const {
        if (station) return station->train ? station->train->occupied_count() : 0;
        return lake->fleet ? lake->fleet->occupied_count() : 0;
    }
    int32_t inside() const { return station ? station->inside_count : lake->inside_count; }
};

// The limit holds for small and large boats separately: with a limit of 5, a lake may have 5 of
// each.
int32_t max_boats() { return int32_t(boat_settings.max_boats); }

} // namespace

// The cleanup has to start here, because once the base destructor runs, a virtual call no longer
// reaches this class's on_deinit.
TouringFacilityPanel::~TouringFacilityPanel() {
    if (initialised) deinit();
}

int32_t TouringFacilityPanel::on_init() {
    sprite_set = &touring_sprites;
    // The panel has two possible heights on the screen, following the bottom frame. draw
    // recognises the lower one by comparing y1 with 536, so the number must agree in both places.
    const int32_t y = bottom_frame_y() == 536 ? 536 : 369;
    x1 = home_x = rest_x = int16_t(panel_x);
    y1 = home_y = rest_y = int16_t(y);
    width = int16_t(panel_width), height = int16_t(panel_height);
    // The right and bottom edges are inclusive, hence the minus one.
    x2 = int16_t(x1 + width - 1), y2 = int16_t(y1 + height - 1);
    for (int r = 0; r < role_count; ++r) {
        const RideRoleLook& l = looks[r];
        if (l.train_stem) {
            init_state_button(train[r], x1 + l.train_dx, y1 + l.train_dy, &touring_sprites, l.train_stem, l.train_key);
            // The help for a disabled button is the normal key with a D added: "TBTBOSU" becomes
            // "TBTBOSUD".
            train[r].set_disabled_help((std::string(l.train_key) + "D").c_str());
        }
        init_state_button(boat[r], x1 + l.boat_dx, y1 + l.boat_dy, &touring_sprites, l.boat_stem, l.boat_key);
        boat[r].set_disabled_help((std::string(l.boat_key) + "D").c_str());
    }
    init_state_button(close_button, x1 + 339, y1 + 3, &touring_sprites, "Close_", nullptr);
    close_button.help_mode = 0;
    return 1;
}

int32_t TouringFacilityPanel::on_deinit() {
    for (Button& b : train) b.reset();
    for (Button& b : boat) b.reset();
    close_button.reset();
    return 1;
}

// Moves the buttons to the same offsets from x1 and y1 that on_init used. The close button is
// measured from the right edge instead, which matches on_init's offset of 339 for a width of 360;
// a new width needs both changed.
void TouringFacilityPanel::relayout() {
    for (int r = 0; r < role_count; ++r) {
        const RideRoleLook& l = looks[r];
        if (l.train_stem) train[r].move(x1 + l.train_dx, y1 + l.train_dy, -1, -1, 0);
        boat[r].move(x1 + l.boat_dx, y1 + l.boat_dy, -1, -1, 0);
    }
    close_button.move(x2 - 20, y1 + 3, -1, -1, 0);
}

// The id is set before the panel opens, so whatever opening sets off already finds the new ride.
void TouringFacilityPanel::open(const Item& ride) {
    facility_id = ride.id;
    Panel::open();
}

// Gives null for id 0, for an item that no longer exists and for an item that is neither station
// nor lake. The callers take null as having no ride to show.
Item* TouringFacilityPanel::facility() const {
    Item* item = facility_id ? item_array.item(facility_id) : nullptr;
    return item && (item->as_train_station() || item->as_boat_lake()) ? item : nullptr;
}

bool TouringFacilityPanel::is_station() const {
    const Item* item = facility();
    return item && const_cast<Item*>(item)->as_train_station();
}

// Sets what can be pressed from the ride's present state; without a ride the buttons stay as they
// were. Closing and opening ask the ride alone, while all other settings also need it to have no
// train or fleet.
void TouringFacilityPanel::update_buttons() {
    const TouringRide ride(facility());
    if (!ride.exists()) return;
    Button* b = column();
    const bool still = !ride.running();
    const float fee = ride.fee();
    b[close_ride].enabled = ride.is_open();
    b[open_ride].enabled = ride.can_open();
    // At the limit itself the button goes off: a fee equal to the minimum can't be lowered
    // further.
    b[fee_down].enabled = still && fee > ride.min_fee();
    b[fee_up].enabled = still && fee < ride.max_fee();
    // Of the two direction buttons, just the one that would change something can be pressed; the
    // type buttons below work alike.
    b[direction_off].enabled = still && ride.reversed();
    b[direction_on].enabled = still && !ride.reversed();
    // A running ride keeps its vehicles as they are: every type button waits with the other settings.
    for (int t = 0; t < 3; ++t) b[type_a + t].enabled = still && ride.type_index() != t;
    // These limits also protect act's arithmetic. A train keeps between its minimum and maximum
    // length, whereas either kind of boat may go down to 0.
    if (ride.station) {
        const int32_t cars = ride.station->vehicle_count;
        b[count_up].enabled = still && cars < train_constants.max_train;
        b[count_down].enabled = still && cars > train_constants.min_train;
    } else {
        b[count_up].enabled = still && ride.lake->small_boats < max_boats();
        b[count_down].enabled = still && ride.lake->small_boats >= 1;
        b[large_up].enabled = still && ride.lake->big_boats < max_boats();
        b[large_down].enabled = still && ride.lake->big_boats >= 1;
    }
}

int32_t TouringFacilityPanel::riders() const {
    const TouringRide ride(facility());
    return ride.exists() ? ride.riders() : 0;
}

// Those inside the ride who aren't riding: 12 inside with 8 on board gives 4 waiting. The result
// is held at 0 in case the riders outnumber the inside count.
int32_t TouringFacilityPanel::waiting() const {
    const TouringRide ride(facility());
    return ride.exists() ? std::max(0, ride.inside() - ride.riders()) : 0;
}

// Picks the picture by type and length: the minimum length shows the short train, any other the
// long one. A lake gets an empty name.
const char* TouringFacilityPanel::train_picture() const {
    const TouringRide ride(facility());
    if (!ride.station) return "";
    static const char* const short_trains[3] = {"red_sm", "blue_sm", "gren_sm"};
    static const char* const long_trains[3] = {"red_lg", "blue_lg", "gren_lg"};
    // The clamp keeps an odd variant value from reading past the three names.
    const int type = std::clamp<int>(ride.station->variant, 0, 2);
    return ride.station->vehicle_count == train_constants.min_train ? short_trains[type] : long_trains[type];
}

// Lets go of the current undo if it belongs to this ride, so that opening a ride ends the chance
// to undo its construction. The two record types keep the ride's id under different names, hence
// the two casts; a record of another type or another ride stays.
void TouringFacilityPanel::drop_edit_undo(const Item& ride) const {
    ZooUndo* record = zoo_view.modes().undo;
    if (!record) return;
    bool ours = false;
    if (const auto* edit = dynamic_cast<const ItemEditUndo*>(record)) ours = edit->station_id == ride.id;
    else if (const auto* parts = dynamic_cast<const ItemPartsUndo*>(record)) ours = parts->item_id == ride.id;
    if (ours) zoo_view.modes().set_undo(nullptr, 0);
}

// Carries out one button's role on the ride. It trusts the enabled states set by update_buttons
// and so must follow it, with a single step per refresh.
void TouringFacilityPanel::act(Role role, int32_t result) {
    Item* item = facility();
    const TouringRide ride(item);
    if (!ride.exists()) return;
    // A right click or the result -2 sends a fee or a count straight to its limit instead of one
    // step.
    const bool to_bound = result == Button::right_click || result == -2;
    float& fee = ride.fee();
    switch (role) {
    case close_ride:
        if (ride.station) ride.station->close();
        else ride.lake->close();
        break;
    case open_ride:
        if (ride.station) ride.station->open();
        else ride.lake->open();
        drop_edit_undo(*item);
        break;
    case fee_down:
        // The clamp catches a last step that is too long: a fee of 0.10 with a step of 0.25 and a
        // minimum of 0 ends at 0, not below.
        fee = to_bound ? ride.min_fee() : std::clamp(fee - ride.fee_step(), ride.min_fee(), ride.max_fee());
        break;
    case fee_up:
        fee = to_bound ? ride.max_fee() : std::clamp(fee + ride.fee_step(), ride.min_fee(), ride.max_fee());
        break;
    case direction_off: ride.set_reversed(false); break;
    case direction_on: ride.set_reversed(true); break;
    case type_a:
    case type_b:
    // The subtraction needs type_a, type_b and type_c to follow one another in Role;
    // update_buttons relies on the same order.
    case type_c: ride.set_type(role - type_a); break;
    // Nothing is clamped here. Lowering a boat count of 0 would wrap round to 65535, and what
    // prevents it is the button being disabled at 0.
    case count_down:
        if (ride.station)
            ride.station->vehicle_count =
                to_bound ? train_constants.min_train : uint8_t(ride.station->vehicle_count - 1);
        else ride.lake->small_boats = to_bound ? 0 : uint16_t(ride.lake->small_boats - 1);
        break;
    case count_up:
        if (ride.station)
            ride.station->vehicle_count =
                to_bound ? train_constants.max_train : uint8_t(ride.station->vehicle_count + 1);
        else ride.lake->small_boats = to_bound ? uint16_t(max_boats()) : uint16_t(ride.lake->small_boats + 1);
        break;
    case large_down: ride.lake->big_boats = to_bound ? 0 : uint16_t(ride.lake->big_boats - 1); break;
    case large_up: ride.lake->big_boats = to_bound ? uint16_t(max_boats()) : uint16_t(ride.lake->big_boats + 1); break;
    default: break;
    }
}

// Returns 1 when the panel has used the input. The button states are refreshed first, so a click
// is judged by the ride as it is now.
int32_t TouringFacilityPanel::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    update_buttons();
    const InputShape area = InputShape::make_rect(x1, y1, x2, y2);
    const bool down = input.mouse_down_in(area, BUTTON_LEFT) != 0;
    const bool up = input.mouse_released_in(area, BUTTON_LEFT) != 0;
    // A double click in the panel with no press or release beside it is used up before any button
    // is asked.
    if (!down && !up && input.mouse_double_clicked_in(area, BUTTON_LEFT)) return 1;
    // Asked before the ride is looked up, so the panel can be closed even when its ride is gone.
    if (close_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        close();
        return 1;
    }
    if (facility()) {
        Button* b = column();
        const bool station = is_station();
        const Role* order = station ? train_order : boat_order;
        const size_t count = station ? std::size(train_order) : std::size(boat_order);
        for (size_t i = 0; i < count; ++i) {
            const Role role = order[i];
            const bool held = repeats(role);
            const int32_t result = b[role].detect(0, 0, -1, held ? 1 : 0, 0, held ? 1 : 0);
            // Negative results count just for the stepping buttons, where act reads -2 as a jump
            // to the limit. The first button with a usable result ends the search, so one call
            // changes at most one setting.
            if (result == Button::no_result || (!held && result < 0)) continue;
            act(role, result);
            return 1;
        }
    }
    // A left press or release anywhere on the panel is reported as used, even between the buttons.
    return down || up ? 1 : 0;
}

// The width and height set the hover area alone; the sprite is drawn without them.
void TouringFacilityPanel::draw_icon(int32_t x, int32_t y, int32_t w, int32_t h, const char* sprite,
                                     const char* key) const {
    draw_sprite(x, y, sprite, &touring_sprites);
    help_text.hover_key(x, y, x + w - 1, y + h - 1, key);
}

// Puts help over buttons that are off because of the ride's state. An open lake gets one for its
// open button; a station also explains its shortening and direction buttons while a train runs.
void TouringFacilityPanel::draw_state_help() {
    const TouringRide ride(facility());
    if (!ride.exists()) return;
    Button* b = column();
    auto over = [](const Button& button, const char* key) {
        help_text.hover_key(button.x1, button.y1, button.x2, button.y2, key);
    };
    if (ride.lake) {
        if (ride.is_open()) over(b[open_ride], "TBB_Open");
        return;
    }
    if (!b[open_ride].enabled && ride.is_open()) over(b[open_ride], "TBT_Open");
    if (!ride.running()) return;
    if (!b[count_down].enabled) over(b[count_down], "TBT_DecS");
    if (!b[direction_off].enabled) over(b[direction_off], "TBT_DirN");
    if (!b[direction_on].enabled) over(b[direction_on], "TBT_DirR");
}

int32_t TouringFacilityPanel::draw() {
    if (!background_texture) background_texture = texture_manager.load("TOURING", 1);
    const bool wide = y1 == 536;
    // The frame sits at fixed screen columns, unlike the rows and buttons, which follow x1. Moving
    // the panel sideways would need these numbers changed too.
    draw_sprite(443, wide ? 545 : 377, "idetail2", &touring_sprites);
    draw_sprite(443, y1, "idetal4L", &touring_sprites);
    draw_stretched(577, y1, "idetal4C", &touring_sprites, 782);
    draw_sprite(783, y1, "idetal4R", &touring_sprites);
    const TouringRide ride(facility());
    // Without a ride, the empty frame is all that is drawn.
    if (!ride.exists()) return 1;
    update_buttons();
    const int32_t x = x1, y = y1;
    const bool station = ride.station != nullptr;
    font_verdana_12_bold_italic.draw_text(x + 10, y + 3, t_tourin.get(11), white);
    draw_three_part_button(*this, int16_t(x + 139), int16_t(y + 3), int16_t(x + 239), int16_t(y + 31));
    draw_three_part_button(*this, int16_t(x + 241), int16_t(y + 3), int16_t(x + 341), int16_t(y + 31));
    // The rows lie 30 apart. A train's fifth strip starts at 37 + 4 * 30 = 157, the same height at
    // which a lake has two narrower strips side by side, one for each boat size.
    for (int i = 0; i < (station ? 5 : 4); ++i)
        draw_three_part_strip(*this, int16_t(x + 16), int16_t(y + 37 + 30 * i), int16_t(x + 250),
                              int16_t(y + 64 + 30 * i));
    if (!station) {
        draw_three_part_strip(*this, int16_t(x + 16), int16_t(y + 157), int16_t(x + 176), int16_t(y + 184));
        draw_three_part_strip(*this, int16_t(x + 180), int16_t(y + 157), int16_t(x + 340), int16_t(y + 184));
    }

    const char* in_key = station ? "TBTSVCin" : "TBBSVCin";
    const char* on_key = station ? "TBTSVCon" : "TBBSVCon";
    draw_icon(x + 145, y + 5, 19, 24, station ? "c1" : "boat06", in_key);
    draw_icon(x + 164, y + 10, 23, 14, "c2", in_key);
    font_verdana_10_bold.draw_text(x + 189, y + 10, Misc::number_text(waiting(), 1), white);
    draw_icon(x + 245, y + 5, 30, 24, station ? "c3" : "boat05", on_key);
    draw_icon(x + 264, y + 10, 19, 24, "c2", on_key);
    font_verdana_10_bold.draw_text(x + 291, y + 10, Misc::number_text(riders(), 1), white);

    const std::string open_row = t_tourin.get(1, ride.is_open() ? 1 : 0);
    font_verdana_10_bold.draw_text(x + 22, y + 44, open_row.c_str(), white);
    const std::string fee_row = std::string(t_tourin.get(12)) + Misc::float_text(ride.fee(), 2);
    font_verdana_10_bold.draw_text(x + 22, y + 74, fee_row.c_str(), white);
    const std::string direction_row = t_tourin.get(3, ride.reversed() ? 1 : 0);
    font_verdana_10_bold.draw_text(x + 22, y + 104, direction_row.c_str(), white);
    // The type is numbered from 1 for the player, matching buttons a to c for trains and boats
    // alike.
    const std::string type_row = std::string(t_tourin.get(station ? 13 : 14)) + std::to_string(ride.type_index() + 1);
    font_verdana_10_bold.draw_text(x + 22, y + 134, type_row.c_str(), white);

    if (station) {
        // The same test as in train_picture, so the hover width of 75 or 119 goes with the picture
        // drawn.
        const bool short_train = ride.station->vehicle_count == train_constants.min_train;
        draw_icon(x + 21, y + 158, short_train ? 75 : 119, 24, train_picture(), "TBTSNumT");
    } else {
        draw_icon(x + 22, y + 159, 24, 24, "boat04", "TBBSNumB");
        draw_icon(x + 186, y + 159, 25, 25, "boat05", "TBBSNumB");
        font_verdana_10_bold.draw_text(x + 56, y + 164, Misc::number_text(ride.lake->small_boats, 1), white);
        font_verdana_10_bold.draw_text(x + 220, y + 164, Misc::number_text(ride.lake->big_boats, 1), white);
    }
    Button* b = column();
    // The train loop stops before the large-boat roles, whose train buttons were never set up.
    for (int r = 0; r < (station ? train_role_count : role_count); ++r) b[r].draw();
    close_button.draw();
    draw_state_help();
    return 1;
}
