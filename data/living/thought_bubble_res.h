#pragma once
// The pictures of thought bubbles (table TBUBBLE): categories of what a unit thinks, each with a few
// numbered icon textures ("<base>1", "<base>2", ...) that the player may replace with files of their own in
// USERDATA\TBUBBLE\; and the bubbles' size and timeline (group TBUBBLE of GAMEPLAY.RES).
//
/// Each icon owns its billboard and the model handle that wraps the billboard's mesh, both made on first use.
#include "data/catalogue_table.h"
#include "render3d/particles/billboard.h"

#include <cstdint>
#include <memory>

class ModelHandle;

// Kind letters of the table: "V" visitor, "A" animal, "I" a third kind; any other letter is 0.
enum BubbleKind : uint8_t {
    bubble_kind_other = 0,
    bubble_kind_visitor = 1,
    bubble_kind_animal = 2,
    bubble_kind_third = 3
};

// A row of TBUBBLE.
struct BubbleRecord {
    char kind[2] = {};
    char name[17] = {};
    char texture[33] = {}; // base name of the icon textures
    char short_name[9] = {};
};
extern const TableColumns<BubbleRecord> tbubble_columns;

struct BubbleIcon {
    static constexpr int texture_size = 34;

    BubbleIcon() = default;
    ~BubbleIcon() { release(); }
    BubbleIcon(const BubbleIcon&) = delete;
    BubbleIcon& operator=(const BubbleIcon&) = delete;

    // The icon's billboard wrapped as a model, made on the first call (the quad, "BubbSize" wide and
    // high, stands upright facing the camera's heading, white and opaque).
    ModelHandle* billboard_model();
    void release();

    uint8_t kind = 0;
    uint8_t category = 0;
    uint8_t number = 0; // 1-based
    char texture[texture_size] = {};
    char short_name[9] = {};
    Billboard billboard; // keeps no mesh: its quad belongs to the model
    ModelHandle* model = nullptr;
};

struct BubbleCategory {
    // The icon of that 1-based number; null outside 1..icon_count.
    BubbleIcon* icon(int number) const { return number >= 1 && number <= icon_count ? &icons[number - 1] : nullptr; }

    uint8_t index = 0; // 1-based
    char name[17] = {};
    std::unique_ptr<BubbleIcon[]> icons;
    uint8_t icon_count = 0;
};

class ThoughtBubbleRes {
public:
    static constexpr int max_categories = 127;
    static constexpr int max_user_name = 32;

    // Loads the table with n icons per category, then the player's own textures.
    void init(int icons_per_category);
    // Releases every icon and frees the categories.
    void deinit();
    // The categories of TBUBBLE of the selected resource set; none when the set has no such table.
    void load_table(int icons_per_category);
    // Files USERDATA\TBUBBLE\*.tga replace the icon whose texture name begins their name (any case).
    void scan_user_textures();

    // The 1-based index of the first category of that name (any case), 0 when none.
    int8_t find_category(const char* name) const;
    // Category i (1-based); null outside 1..category_count.
    BubbleCategory* category(int i) const { return i >= 1 && i <= category_count ? &categories[i - 1] : nullptr; }
    // Icon `number` of category i, null when either is outside the tables.
    BubbleIcon* icon(int i, int number) const {
        BubbleCategory* c = category(i);
        return c ? c->icon(number) : nullptr;
    }

    std::unique_ptr<BubbleCategory[]> categories;
    int8_t category_count = 0;
};

extern ThoughtBubbleRes thought_bubble_res;

// Group TBUBBLE of the game-play constants: full size in world units and the timeline in milliseconds.
struct TBubbleConstants {
    float size = 0.0f;     // "BubbSize"
    uint32_t fade_in = 0;  // "TimeFadI": grows from nothing to full size
    uint32_t stay = 0;     // "TimeStay": holds at full size
    uint32_t fade_out = 0; // "TimeFadO": shrinks to nothing
    uint32_t pause = 0;    // "TimeDisa": least pause before the same unit's next bubble

    uint64_t total() const { return uint64_t(fade_in) + stay + fade_out; }
    // The size of a bubble e milliseconds after it appeared: growing, held, shrinking, 0 once over.
    float size_at(uint32_t e) const;
};

extern TBubbleConstants tbubble_constants;
// Reads the five constants from game_play_res (every key must be there).
void load_tbubble_constants();
