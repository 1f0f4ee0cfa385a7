#pragma once
// The exhibit modes: placing the loaded design (27) and picking an enclosure to save as a design (28).
#include "view/modes/input_mode.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CageData;
class CageFileRecord;

class ExhibitModes : public InputMode {
public:
    using InputMode::InputMode;

    void enter(int8_t mode) override;
    void leave(int8_t mode) override;
    void process(int8_t mode) override;
    void render(int8_t mode) override;

    void process_exhibit_place();
    void render_exhibit_place();
    void process_exhibit_capture();
    // The name box's answer: on OK (1) the picked cage or tank is saved under the name typed, then the
    // mode ends; any other answer changes nothing. Always 1.
    int32_t save_exhibit_answer(int32_t answer, const char* name);
    // The typed name as a design's title: control characters left out, cut to the title's field.
    static constexpr size_t exhibit_title_room = 100;
    static std::string exhibit_title(const char* typed);

    CageData* exhibit_design = nullptr; // the design to place, owned from entering to leaving
    int16_t exhibit_x = 0, exhibit_z = 0;
    uint8_t exhibit_orientation = 0; // 0, 2, 4 or 6
    uint8_t exhibit_preview_full = 0;
    uint16_t exhibit_cage_id = 0, exhibit_tank_id = 0; // the enclosure clicked
    CageFileRecord* exhibit_file = nullptr;            // the file to overwrite, null for a new one
};
