#pragma once
// The save and load screen (`save_load_panel`): the saved games of the save folder as rows of a list
// (a first row for a new save in save mode), filtered to the kind of game and player and sorted by kind and
// date, eight rows seen at once with the selected save's thumbnail and details beside them. A row saves
// into a new numbered file or over an old one after the name box, loads after a question (at once over the
// title screen), and a save is deleted with its thumbnail and photo folder after a question. The screen
// can carry a leaving step of the pause menu that runs once it closes by its own OK or cancel, or after a
// save succeeded; a failed save keeps the screen open and the step waiting.
//
/// The screen owns its rows and the texture of the shown thumbnail (made from the file, never shared by
/// name); it holds one reference of the textures "LOADSAVE" and "COMMONIS" from its first draw; its sprite set is the
/// global loadsave_sprites, borrowed.
#include "gx2d/button.h"
#include "gx2d/scroll_bar.h"
#include "ui/shell_panel.h"

#include <cstdint>
#include <memory>
#include <vector>

class GameFileRecord;
class Texture;

class SaveLoadPanel : public ShellPanel {
public:
    static constexpr int32_t box_width = 518, box_height = 306;
    static constexpr int32_t visible_rows = 8;
    static constexpr int32_t save_mode = 0, load_mode = 1;
    // The leaving step, as the pause menu numbers them: 1 restart, 2 main menu, 3 quit, 4 career flow.
    static constexpr uint8_t no_action = 0;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;

    // Closes the other panels, keeps the three values and opens with the list filled, nothing selected.
    void open(int32_t new_mode, uint8_t career, uint8_t action);
    // Closes without the leaving step, which is forgotten (another screen or the park view closed it).
    void close();
    // Closes by its own OK or cancel, or after a save: the leaving step runs, then it is forgotten. True
    // when a step was waiting.
    bool finish();
    void clear_selection();
    // The rows again from the save list; the row of the record of that id is selected when there is one.
    void fill_list(int32_t select_id);
    // The record of the selected row; null for none or the new-save row.
    GameFileRecord* selected_record() const;
    // The record's row passes the filter of this screen.
    bool listed(const GameFileRecord& record) const;
    // What OK or a double click does with the selected row.
    void row_action();
    // Saves the running game under the name: into a new numbered file (null) or over the record's file.
    // True when saved; a failure shows the save list's message and changes nothing else.
    bool save_game(GameFileRecord* over, const char* name);
    // Loads the selected save; false when it did not load.
    bool load_selected();
    // Deletes the selected save with its thumbnail and photo folder; false (nothing deleted) for a file
    // that is not one of the player's numbered saves in the save folder.
    bool delete_selected();
    // The selected save's thumbnail read from its file (none when it has none).
    void load_thumbnail();
    void release_thumbnail();
    // Whether the file name is a numbered player save directly in "SAVE\" ("TWD" and four digits).
    static bool numbered_save(const char* file_name);

    int32_t mode = save_mode;
    uint8_t career_only = 0;
    uint8_t close_action = no_action;
    std::vector<std::unique_ptr<Button>> rows;
    int32_t selected = -1; // 1-based row, -1 none
    Texture* thumbnail = nullptr;
    Texture* shared_texture = nullptr; // COMMONIS, the rows' and the scroll bar's page, held while set up
    Button ok_button, cancel_button, close_button, delete_button;
    ScrollBar list_bar;
};

extern SaveLoadPanel save_load_panel;
