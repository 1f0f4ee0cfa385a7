#pragma once
// The adoption panel, docked along the bottom: the list page on its right half (adoptable looks or the
// park's animals) and on its left the details of what is selected there: the subspecies, the gender switch
// and the price of a look, or the name, the camera buttons and the present value of an animal, over the
// attribute or the preference page. Picking a look hands it to the park view's animal placement (mode 16),
// which places and books the animal; the panel itself never charges.
//
/// The panel owns its list page, name field and buttons; it keeps record and unit ids, never pointers.
#include "gx2d/button.h"
#include "gx2d/scroll_bar.h"
#include "gx2d/text_field.h"
#include "ui/park/animals/adopt_list_page.h"
#include "ui/park/docked_panel.h"
#include "ui/park/side_buttons.h"
#include "view/adoption_side.h"

#include <cstdint>
#include <string>

class Texture;
struct SpeciesModelInfo;

class AdoptAnimalPanel : public DockedPanel {
public:
    enum ButtonId : uint8_t {
        info_button,
        preference_button,
        map_button,
        name_plate,
        rename_button,
        keeper_icon,
        marine_icon,
        male_button,
        female_button,
        first_person_button,
        follow_button,
        button_count
    };

    ~AdoptAnimalPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    // Opens on the adoption tab, or on the animal list when list_only is set or the scenario is 1 or 21.
    void open(bool list_only);
    void close();
    void open_docked(int32_t argument) override { open(argument != 0); }
    void close_docked() override { close(); }
    // The list page's tab, which the park view reads as the list mode.
    int32_t shown_value() const override { return list.tab; }

    // "[" (-1) and "]" (+1): the next look, clamped to the list; off while a tutorial runs.
    void step_candidate(int delta);
    // The gender switch: the list shows females (true) or males, is built again and hands its selection
    // to the park view.
    void switch_gender(bool female);
    // The model record the details show: the selected look's, or the selected animal's; 0 none.
    uint16_t shown_model() const;
    // The selected animal while its unit id still names an animal, else null.
    class UAnimal* selected_animal() const;
    // Commits the name field to the selected animal; false (a popup, the field keeps the focus) when another
    // animal already bears the name.
    bool commit_name();
    // The animal's display name is free: no animal of any park but `except` and no stored animal has it.
    static bool animal_name_free(const char* name, int16_t except);

    void draw_attributes(const SpeciesModelInfo& model);
    void draw_preferences(const SpeciesModelInfo& model);

    uint16_t selected_model = 0;
    uint16_t selected_variant = 0;
    uint8_t page = 0; // 0 attributes, 1 preferences
    AdoptListPage list;
    Button buttons[button_count];
    SideButtons side;
    TextField name_field;
    ScrollBar page_slider;
    int16_t layout_y = 368;

private:
    void draw_header();
    void draw_portrait(uint16_t model);
    void hand_selection_to_view() const;
    void release_textures();
    Texture* textures[3] = {};
    Texture* portrait = nullptr;
};

// A typed animal name as it may be kept: printable characters only, at most the game's name length.
std::string kept_animal_name(const char* text);

// The park view's calls for the adoption panel.
class UiAdoptionSide : public AdoptionSide {
public:
    void gender_changed(bool female) override;
    void step_selection(int step) override;
    void open_again() override;
};
