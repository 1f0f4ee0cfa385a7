#pragma once
// The exhibit editor's save and load page: the list of design files (the player's own and, when loading,
// the unlocked ones), the selected file's thumbnail, name, dates, price and the items not researched yet,
// and a delete button that asks first. It neither writes nor reads a design into the park itself: OK hands
// the choice to the park view's capture (save) or placement (load) mode. A design is read and checked here
// before the placement starts.
//
/// The panel owns its rows, the selected file's thumbnail reference, the design it read and its
/// "NEWSLEX" reference; the records are cage_file_array's.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CageData;
class CageFileRecord;
class Texture;

// The price of a design and the names of its items that could not be priced (outside the catalogue, or
// a fence piece without a "_" or without its "P" price item).
struct DesignPrice {
    float cost = 0.0f;
    std::vector<std::string> unknown;
};
DesignPrice price_design(const CageData& design);

class SaveLoadExhibitPanel : public Panel {
public:
    static constexpr int visible_rows = 5, row_height = 24;
    static constexpr int32_t save_mode = 0, load_mode = 1;

    ~SaveLoadExhibitPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override {}

    // Opens in save (0) or load (1) mode without selection, the list rebuilt, the park view at rest.
    void open(int32_t mode);
    void close();
    void reset_selection();
    // Rebuilds the rows from cage_file_array with the record wanted (1-based, 0 none) selected.
    void fill_list(int32_t wanted);
    // A click on the row at that position (0-based): selected, with its thumbnail and price.
    void select_row(int32_t position);
    // OK: the capture with the file to overwrite (save), or the design read and placed (load). A design
    // that cannot be read leaves the panel open with a message.
    void act_on_selection();
    // The delete question's answer: on OK the selected file and its thumbnail go, the list is rescanned.
    static int32_t confirm_delete(uint8_t answer);
    // Removes the record's file and its thumbnail when the file lies in one of the scanned exhibit folders.
    static bool delete_design_file(const CageFileRecord& record);

    // The selected row's record; null for none or the new-exhibit row.
    CageFileRecord* selected_record() const;
    // The details text of the selected file: the price line, then the items not researched yet.
    std::string details_text() const;

    int32_t exhibit_mode = save_mode;
    uint8_t layout_index = 0;
    Button ok_button, delete_button;
    std::vector<std::unique_ptr<Button>> rows;
    int32_t selection = -1;
    ScrollBar list_bar, details_bar;
    float exhibit_cost = 0.0f;
    std::vector<std::string> unknown_items;
    std::vector<uint16_t> design_items; // the selected design's item numbers, checked against the catalogue
    Texture* thumbnail = nullptr;
    Texture* newslex_texture = nullptr;

private:
    void load_details(const CageFileRecord& record);
    void drop_thumbnail();
    void draw_details();
};

// The exhibit panel's rows rebuilt from cage_file_array (after the exhibit folders were scanned again).
void refill_exhibit_rows();
