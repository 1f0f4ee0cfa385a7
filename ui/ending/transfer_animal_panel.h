#pragma once
// The animal transfer screen (`transfer_animal_panel`): a centred 519 x 306 window listing the animals of the
// shown park by name, with a card of the selected one (portrait, name, gender, age class, happiness,
// comfort, training and reputation). Its OK moves the selected animal out of the park into the player's
// animal records, one a press, for a later scenario; the close cross shuts it. An animal inside an item
// (a show, a cave, a treatment tent) shows the item's icon and cannot be picked.
//
/// The screen holds TRANANIM, ANIMGOOD and the selected animal's portrait once drawn and owns its row
/// buttons; its sprite sets are borrowed.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Texture;
class UAnimal;
class Unit;

class TransferAnimalPanel : public Panel {
public:
    static constexpr int32_t panel_width = 519, panel_height = 306;
    static constexpr int visible_rows = 7;

    struct Row {
        std::unique_ptr<Button> button;
        uint16_t animal = 0; // 1-based among the zoo's animals; 0 the placeholder of an empty zoo
    };

    TransferAnimalPanel() = default;
    ~TransferAnimalPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    // Rows rebuilt, the first animal selected, the screen open.
    void open();
    // The rows of the shown zoo's animals sorted by name (letters without case); the first selected, or a
    // placeholder row for an empty zoo.
    void rebuild_rows();
    // The selected animal into the profile's records and out of the park; false when nothing moved.
    bool transfer_selected();

    // The animal k (1-based) of the shown zoo; null when gone or no animal.
    static UAnimal* zoo_animal(uint16_t k);
    // Names compared byte by byte, unsigned, with A to Z taken as a to z.
    static bool name_before(const std::string& a, const std::string& b);
    // The row's icon in ANIMGOOD: the item's for an animal inside one, else the subspecies' code ("F" added
    // for a female of the species that have one).
    static std::string row_icon(const UAnimal& animal);
    // The age class text: young, adult, or old past the subspecies' old age.
    static const char* age_text(const UAnimal& animal);

    Texture* animgood_texture = nullptr;
    Texture* portrait = nullptr;
    ScrollBar row_bar;
    std::vector<Row> rows;
    Button ok_button, close_button;
    uint16_t selected_unit = 0;
    uint16_t selected_animal = 0;

private:
    void clear_rows();
    void draw_rows();
    void draw_card(UAnimal& animal);
    void release_textures(bool all);
};

extern TransferAnimalPanel transfer_animal_panel;
