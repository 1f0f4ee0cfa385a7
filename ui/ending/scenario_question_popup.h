#pragma once
// A question or notice of the career flow (`ScenarioQuestionPopup`): a centred 378 x 94 popup in one of six
// kinds, the step it serves: 7 go on playing in this park, 9 take animals along (Yes opens the transfer
// screen), 10 keep the photos (All keeps every one, Yes opens the album to pick), and one notice per entry
// of the player's unlock lists: 11 an exhibit design, 12 a special zoo map, 13 a species. Kinds 9 and 10
// stay open under their screen until it closes, then the flow moves on.
//
/// The popup holds one reference of SCENWL once drawn; its sprite set and sub-panel are borrowed.
#include "gx2d/button.h"
#include "gx2d/panel.h"

#include <cstdint>
#include <string>

class Group;

class ScenarioQuestionPopup : public Panel {
public:
    static constexpr int32_t popup_width = 378, popup_height = 94;
    static constexpr uint8_t go_on_kind = 7, transfer_kind = 9, photo_kind = 10, exhibit_kind = 11, map_kind = 12,
                             species_kind = 13;

    ScenarioQuestionPopup() = default;
    ~ScenarioQuestionPopup() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override {}

    // The kind and its help keys; a notice moves to its list's next entry.
    void open(uint8_t new_kind);
    void close();
    // Kinds 9 and 10 while open or sliding: the sub-panel, or the transfer screen or album when none is set.
    void draw_sub_panel();

    // The entry after the current one in the kind's list, -1 past its end (and for a question).
    int16_t next_entry() const;
    // The entries of the kind's list of the player's group (0 without one), within the list's room.
    int32_t entry_count() const;
    // The shown name of the current entry: a species, or the special map named by the number after the
    // map name's fifth character (the no-name text when none can be read).
    std::string entry_name() const;
    // The number written after the first five characters of a 33-character map name; false when none.
    static bool map_number(const char* name, int32_t& number);
    // The whole question or notice.
    std::string text() const;

    uint8_t kind = 0;
    Button all_button, yes_button, no_button;
    Panel* sub_panel = nullptr;
    int16_t entry_index = -1;

private:
    void next_step();
};
