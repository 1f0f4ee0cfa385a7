#pragma once
// The rename box (`RenamePanel`, `rename_panel`): a name field, OK and close, and for an animal or a person
// a drop-down of suggested names (every name of the animal name table, or twenty random first-and-last
// name pairs of the person's country and gender). It renames an animal, a person (the player's own
// character renames the player's profile) or a facility. It slides in from the right, centred.
//
/// The box keeps its subject by id and looks it up at every step; it owns its drop-down entries.
#include "gx2d/button.h"
#include "gx2d/scroll_bar.h"
#include "gx2d/text_field.h"
#include "ui/shell_panel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Item;
class Unit;

class RenamePanel : public ShellPanel {
public:
    enum SubjectKind : uint8_t {
        animal_subject = 0,
        person_subject = 1,
        other_person_subject = 2,
        facility_subject = 3
    };
    static constexpr int32_t box_width = 333, box_height = 144;
    static constexpr int32_t entry_height = 21, shown_entries = 6, suggested_pairs = 20;

    RenamePanel() = default;
    ~RenamePanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    // OK is enabled while the field holds a name.
    void process() override;
    void relayout() override;

    // Opens for one subject, the field holding its present name.
    void open_for(SubjectKind kind, uint16_t id);
    // Closes the drop-down, lets the field's focus go and slides out; nothing while closed.
    void close();

    // The park's news of a unit or an item gone: the box on it closes.
    void unit_removed(uint16_t id);
    void item_removed(uint32_t id);

    // The subject, or null when it is gone or not of its kind.
    Unit* subject_unit() const;
    Item* subject_item() const;
    // The subject's present name ("" without a subject).
    std::string current_name() const;
    // The field's text becomes the subject's name (a chosen suggestion by its table indices).
    void apply_name();
    // The drop-down's entries for the subject, the scroll bar's range set to them.
    void fill_dropdown();
    bool is_person() const { return subject_kind == person_subject || subject_kind == other_person_subject; }

    // Up to `pairs` random (first, last) name pairs of the unit name table (1-based indices) for a country
    // (0: any) and a gender letter. When the country has no first name of the gender or no last name,
    // every country serves; with no such names at all there are none.
    static std::vector<std::pair<uint16_t, uint16_t>> suggest_person_names(uint16_t country, uint8_t gender, int pairs);
    // The scroll bar's range for that many entries: 0 up to six, else the count less five.
    static int32_t dropdown_range(int32_t entries) { return entries < shown_entries + 1 ? 0 : entries - 5; }

    Button dropdown_button, ok_button, close_button;
    ScrollBar list_bar;
    uint8_t subject_kind = animal_subject;
    uint8_t dropdown_open = 0;
    uint16_t subject_id = 0;
    uint16_t chosen_name = 0;
    uint16_t chosen_first_name = 0, chosen_last_name = 0;
    TextField name_field;
    // An entry's label is the name shown; user_value holds the name's index (animals) or the first name's
    // index in its low and the last name's in its high 16 bits (people).
    std::vector<std::unique_ptr<Button>> dropdown_entries;

private:
    void open_dropdown();
    void close_dropdown() { dropdown_open = 0; }
    int32_t detect_dropdown();
    void draw_dropdown();
    bool subject_exists() const;
    // The OK test: the new name applied when it differs in more than letter case; the box closes.
    int32_t confirm();
};

extern RenamePanel rename_panel;
