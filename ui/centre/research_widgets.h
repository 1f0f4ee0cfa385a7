#pragma once
// What the research page and the research-topic picker share: the nine categories a list is filtered by,
// the category drop-down (a header with an arrow button and an unfolding list of the other eight
// categories), the picture of a topic and the icon of a manager's human type. Each panel keeps its own
// drop-down state; the rules live here.
//
/// The row buttons belong to the list that made them; sprite sets are borrowed.
#include "gx2d/button.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UManager;
struct ResearchTopic;

constexpr int8_t research_category_count = 9;

// Category 0 passes every topic; 1 animals, 2 diseases, 3 education, 4 food, 5 drinks, 6 gifts, 7 items
// other than fences, 8 fences. A goods topic of no known goods kind passes only 0.
bool research_category_passes(int8_t category, const ResearchTopic& topic);

// The sprite of RESEPREV that pictures the topic: its code name (at most 8 characters), or "THEMREST" for
// the item "THEMERESTAURANT" when the rows' exception is asked for.
std::string research_picture_name(const ResearchTopic& topic, bool item_exception);
// The REPORESE icon of a human type; null for a type without one.
const char* research_staff_icon(int human_type);
void draw_research_staff_icon(int32_t x, int32_t y, int human_type);

// How many unfinished topics a manager of that type may run (0 for a type without a limit), and how many
// he runs.
int32_t research_limit(int human_type);
int32_t running_research_count(const UManager& manager);

class ScrollBar;

// A description's scroll bar: from 1, over the lines past the first six of the text wrapped to that width
// (font verdana 10, line gap 2), at the first line.
void configure_description_scroll(ScrollBar& bar, const std::string& text, int32_t width);

// One panel's category drop-down, placed by its header's top-left corner.
class ResearchCategoryList {
public:
    static constexpr int32_t row_step = 14, header_width = 196, header_height = 28;

    ResearchCategoryList(int32_t header_x, int32_t header_y, int32_t box_top, int32_t box_bottom)
        : x(header_x), y(header_y), box_top(box_top), box_bottom(box_bottom) {}
    // The header's place, and the unfolded list's box from its top to its bottom.
    void place(int32_t header_x, int32_t header_y, int32_t top, int32_t bottom) {
        x = header_x, y = header_y, box_top = top, box_bottom = bottom;
    }

    // The row buttons of the other eight categories, in ascending order, packed from the top.
    void build(int8_t category);
    void free();
    // The unfolded list's input: -1 nothing, -2 the list folded by a press elsewhere, else the category
    // chosen.
    int32_t detect() const;
    // The header (frame, the category's name and its help) and the unfolded list's box and rows.
    void draw_header(int8_t category) const;
    void draw_list();
    // A press on the header this frame.
    bool header_pressed() const;

    int32_t x, y, box_top, box_bottom;
    std::vector<std::unique_ptr<Button>> rows;
};

// The row buttons' draw callback: the highlight under the mouse and the category's name. 1.
int32_t draw_category_row(Button& row);
