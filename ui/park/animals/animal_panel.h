#pragma once
// The animal panel, docked along the bottom: one animal of the shown park at a time, with its name, its
// portrait, the staff that cares for it, four information tabs (properties, attributes, preferences and
// the consultant's advice) and what the player may do with it: step through the park's animals, look
// through its eyes or follow it, keep it in the profile, sell or release it, send it into a show and open
// its subspecies' distribution map. Page 0 hands over to the adoption panel at the next draw, page 1 is
// the animal, page 3 the distribution map.
//
/// The panel keeps unit ids and list positions, never pointers: every use asks the units again.
#include "gx2d/button.h"
#include "gx2d/named_texture.h"
#include "gx2d/scroll_bar.h"
#include "gx2d/text_field.h"
#include "ui/park/animals/animal_distribution_box.h"
#include "ui/park/animals/animal_theater_picker.h"
#include "ui/park/docked_panel.h"
#include "ui/park/side_buttons.h"
#include "world/unit_body.h"

#include <cstdint>
#include <string>
#include <vector>

class Texture;
class UAnimal;
class Zoo;

class AnimalPanel : public DockedPanel {
public:
    enum ButtonId : uint8_t {
        close_button,
        previous_button,
        next_button,
        consultant_button,
        map_button,
        keep_button,
        first_person_button,
        follow_button,
        sell_button,
        release_button,
        show_button,
        properties_button,
        attributes_button,
        preferences_button,
        note_button,
        keeper_icon,
        specialist_icon,
        rename_button,
        button_count
    };
    enum Page : uint8_t { no_animal_page = 0, animal_page = 1, map_page = 3 };
    enum InfoTab : uint8_t { properties_tab = 0, attributes_tab = 1, preferences_tab = 2, consultant_tab = 3 };
    // Row kinds of the properties and attributes tabs.
    enum RowKind : int16_t { bar_row, activity_row, gender_row, life_span_row, age_row, health_row, empty_row };
    static constexpr int row_count = 14;
    static constexpr int bar_pixels = 26;
    static constexpr int consultant_lines = 8;

    struct Row {
        int16_t label = 0;
        int16_t kind = empty_row;
        int32_t value = 0; // bar rows: 0..100
    };

    ~AnimalPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    void open(int flag);
    void close();
    void open_docked(int32_t argument) override { open(argument); }
    void close_docked() override { close(); }
    // The shown animal's unit id.
    int32_t shown_value() const override { return selected_animal; }

    // The park view's and the animal list's way in: opens the panel on that animal of the park (its
    // position in the park's animal list, 0 keeps the panel's; a tab above -1 is shown; its name).
    void show_animal(int16_t unit_id, int16_t index, int8_t tab, const char* name);
    // Steps through the shown park's animal list (-1, +1; 0 only lets the map follow), skipping entries
    // that are no animals and animals inside an item; one round of the list at most.
    void select_next(int step);
    // Keeps a valid selection, steps to one when it is gone, clears it without animals.
    void ensure_selection();
    // The park's animals by display name (case ignored), as positions in its animal list.
    void refresh_animal_list();
    // Whether an animal of any park or a record of the player's profile bears the name (case ignored).
    static bool is_name_taken(const char* name);
    // 1 when the shown animal may go into a show; else 0 no animal, -5 young, -1 untrainable, -2 not
    // healthy, -3 no show in the park, -4 inside an item.
    int8_t can_send_to_show() const;
    // The shown animal while its id still names an animal, else null.
    UAnimal* shown_animal() const;
    // The park the panel shows: the park view's.
    static Zoo* shown_zoo();

    // The park units' news: an animal joined, a unit left, an animal went inside an item.
    void unit_added(UnitKind kind);
    void unit_removed(uint16_t id, UnitKind kind);
    void animal_moved(uint16_t id);

    // The three actions and their answers (which act on OK only and read the animal again).
    void press_keep();
    void press_sell(bool release);
    static int32_t on_keep_answer(uint8_t answer);
    static int32_t on_sell_answer(uint8_t answer);
    static int32_t on_release_answer(uint8_t answer);
    // Keeps the animal in the profile: record, undo, out of the park, its price off the asset account.
    void keep_step(UAnimal& animal);

    // The rules of the running scenario over the buttons (after process's).
    void apply_scenario_rules(uint16_t scenario, bool scenario_panel_open);
    // The buttons' states by page and selection (process's part).
    void update_buttons();
    // Commits the name field; false (a popup, the field keeps the focus) when the name is taken.
    bool commit_name();

    // The information tabs.
    void fill_rows(int tab);
    static int32_t draw_value_bar(ScrollBar& bar);
    // Pixels of the value bar's green part for a value.
    static int32_t bar_width(int32_t value);
    void draw_properties();
    void draw_attributes();
    void draw_consultant();
    void draw_preferences();
    // The consultant page's text and its measured lines.
    static std::string consultant_text(uint16_t unit, int32_t& lines);
    // The health word and the disease line of an animal (t_animal numbers, 0 none).
    static int16_t health_text(int health);
    // The life-span word by the maximum age; the age word by the animal.
    static int16_t life_span_word(float max_age);
    static int16_t age_word(const UAnimal& animal);

    uint8_t page = no_animal_page;
    uint8_t info_tab = properties_tab;
    uint8_t previous_info_tab = properties_tab;
    int16_t selected_animal = 0;
    int16_t selected_index = 0;
    Zoo* seen_zoo = nullptr;
    Zoo* last_zoo = nullptr;
    int16_t layout_y = 368;
    Button buttons[button_count];
    SideButtons side;
    TextField name_field;
    std::vector<int16_t> roster;
    Row rows[row_count];
    ScrollBar bars[row_count];
    ScrollBar left_slider, right_slider, consultant_slider;
    AnimalDistributionBox distribution;
    AnimalTheaterPicker picker;

private:
    void draw_page();
    void draw_rows(bool attributes);
    int32_t detect_page();
    void release_textures();
    Texture* textures[4] = {};
    NamedTexture portrait; // the shown animal's portrait card
};

// The park view's panel table puts a unit into the animal panel through this.
void animal_panel_show(int16_t unit_id, int16_t index, int8_t tab, const char* name);
// The park's news for the animal panel, for files that cannot name its global.
void animal_panel_unit_added(UnitKind kind);
void animal_panel_unit_removed(uint16_t id, UnitKind kind);
void animal_panel_animal_moved(uint16_t id);
// The show picker lists the shows again while it is open.
void animal_panel_item_removed();
