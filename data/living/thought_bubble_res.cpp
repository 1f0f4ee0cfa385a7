/*
 * Builds the catalogue of thought-bubble icons from the table TBUBBLE, lets the player's own
 * texture files take over single icons, and works out how large a bubble is at each moment of its
 * life. Loading fills categories and texture names; the billboard and model of an icon are made
 * later, when first asked for. That first request takes its size from tbubble_constants, so the
 * constants must be loaded before it. Look-ups by name or number answer 0 or null while the
 * catalogue is empty.
 */
#include "data/living/thought_bubble_res.h"

#include "data/game_play_res.h"
#include "engine/files/file_list.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "platform/fs.h"
#include "render3d/mesh/model_handle.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

ThoughtBubbleRes thought_bubble_res;
TBubbleConstants tbubble_constants;

const TableColumns<BubbleRecord> tbubble_columns{"TBUBBLE",
                                                 {
                                                     column::text("KIND", 1, &BubbleRecord::kind),
                                                     column::text("NAME", 16, &BubbleRecord::name),
                                                     column::text("TEXTURE", 32, &BubbleRecord::texture),
                                                     column::text("SHORTNAME", 8, &BubbleRecord::short_name),
                                                 }};

namespace {

// Letters are compared as capitals; a small letter or a blank falls to bubble_kind_other.
uint8_t kind_of(char letter) {
    switch (letter) {
    case 'A': return bubble_kind_animal;
    case 'I': return bubble_kind_third;
    case 'V': return bubble_kind_visitor;
    default: return bubble_kind_other;
    }
}

void copy_cut(char* out, size_t size, const char* text) { std::snprintf(out, size, "%s", text); }

} // namespace

// Icons

ModelHandle* BubbleIcon::billboard_model() {
    // The model is kept until release(), so a later change of texture or of the size constant does
    // not reach an icon already built.
    if (model) return model;
    const float s = tbubble_constants.size;
    billboard.create(Vec3{0, 0, 0}, s, s, texture, 2, 255, 255, 255, 255, 0.0f, 0, 0, 0, 6, 1, 1, 0, 256);
    model = new ModelHandle;
    const float sphere[4] = {billboard.position.x, billboard.position.y, billboard.position.z, s};
    model->create_from_mesh(billboard.quad, sphere);
    billboard.quad = nullptr; // the model owns the quad now
    return model;
}

void BubbleIcon::release() {
    // The quad goes with the model; the billboard's pointer to it was cleared when the model was
    // made, so deinit does not meet it again. Nulling the model lets the next billboard_model()
    // build afresh.
    delete model;
    model = nullptr;
    billboard.deinit(true);
}

// Catalogue

void ThoughtBubbleRes::init(int icons_per_category) {
    // The table comes first, because the scan compares file names with the texture names it fills
    // in.
    load_table(icons_per_category);
    scan_user_textures();
}

void ThoughtBubbleRes::deinit() {
    // Each icon releases its model and billboard in its destructor, so pointers handed out by
    // icon() or category() end here.
    categories.reset();
    category_count = 0;
}

void ThoughtBubbleRes::load_table(int icons_per_category) {
    deinit();
    // Without the table there are no categories (every look-up answers 0).
    if (!resource_set_list.set_open || !resource_set_list.pack.find(tbubble_columns.table)) return;
    CatalogueTable<BubbleRecord> table;
    table.load(tbubble_columns);
    // The cap of 127 keeps the count and every 1-based category number within int8_t, the type
    // find_category answers with.
    int n = std::min(table.count(), static_cast<int>(max_categories));
    // icon_count is one byte, hence the upper bound of 255. With 0 the categories still exist and
    // can be found by name, but icon() answers null for every number.
    int per = std::clamp(icons_per_category, 0, 255);
    if (n <= 0) return;
    categories = std::make_unique<BubbleCategory[]>(static_cast<size_t>(n));
    category_count = static_cast<int8_t>(n);
    for (int i = 1; i <= n; ++i) {
        const BubbleRecord& r = *table.get(i);
        BubbleCategory& c = categories[i - 1];
        c.index = static_cast<uint8_t>(i);
        copy_cut(c.name, sizeof c.name, r.name);
        c.icon_count = static_cast<uint8_t>(per);
        if (per) c.icons = std::make_unique<BubbleIcon[]>(static_cast<size_t>(per));
        for (int j = 1; j <= per; ++j) {
            BubbleIcon& icon = c.icons[j - 1];
            icon.category = static_cast<uint8_t>(i);
            icon.number = static_cast<uint8_t>(j);
            icon.kind = kind_of(r.kind[0]);
            copy_cut(icon.short_name, sizeof icon.short_name, r.short_name);
            // A base "hungry" gives "hungry1", "hungry2" and so on. The buffer holds 33 characters
            // and the closing zero, just enough for a 32-character base with a one-digit number.
            copy_cut(icon.texture, sizeof icon.texture, (std::string(r.texture) + std::to_string(j)).c_str());
        }
    }
}

void ThoughtBubbleRes::scan_user_textures() {
    FileList files;
    files.scan("USERDATA\\TBUBBLE\\*.tga", 0);
    for (int32_t f = files.count; f >= 1; --f) {
        char base[261];
        Misc::copy_base_name(base, files.entry(f)->name);
        if (char* dot = std::strrchr(base, '.')) *dot = 0;
        size_t length = std::strlen(base);
        // 32 characters is the longest name taken, which fits the icon's texture buffer uncut.
        if (length == 0 || length > max_user_name) continue;
        std::string joined; // the name serves as a texture name: only a bare name will do
        if (!platform::fs_safe_join(joined, "TEXTURE", base)) continue;
        BubbleIcon* match = nullptr;
        for (int i = 1; i <= category_count && !match; ++i) {
            BubbleCategory& c = categories[i - 1];
            for (int j = 1; j <= c.icon_count && !match; ++j) {
                BubbleIcon& icon = c.icons[j - 1];
                size_t n = std::strlen(icon.texture);
                // The icon's name has to be a prefix of the file's: "hungry1" is matched by
                // "Hungry1_mine". The first match in category and number order wins. A replaced
                // icon is then compared under its new, longer name, so a second file "hungry1_b"
                // no longer matches it.
                if (n <= length && ::strncasecmp(icon.texture, base, n) == 0) match = &icon;
            }
        }
        if (match) copy_cut(match->texture, sizeof match->texture, base);
    }
}

int8_t ThoughtBubbleRes::find_category(const char* name) const {
    if (!name) return 0;
    for (int i = 0; i < category_count; ++i)
        if (::strcasecmp(categories[i].name, name) == 0) return static_cast<int8_t>(i + 1);
    return 0;
}

// Constants

float TBubbleConstants::size_at(uint32_t e) const {
    // The fifth power makes growth slow at first and fast at the end: with fade_in 1000 and size
    // 2, 500 ms gives 0.5^5 × 2 = 0.0625. A fade_in of 0 never gets here, so nothing is divided by
    // zero.
    if (e < fade_in) return std::pow(float(e) / float(fade_in), 5.0f) * size;
    // Summed in 64 bits, so long times cannot wrap round.
    uint64_t held = uint64_t(fade_in) + stay;
    if (e <= held) return size;
    if (e >= total()) return 0.0f; // over (a fade-out of 0 ends at once)
    return std::pow(float(total() - e) / float(fade_out), 5.0f) * size;
}

void load_tbubble_constants() {
    const char* s = "TBUBBLE";
    TBubbleConstants& c = tbubble_constants;
    c.size = game_play_res.get_float(s, "BubbSize");
    // Negative times become 0; cast straight to unsigned they would turn into enormous ones.
    auto ms = [s](const char* key) { return static_cast<uint32_t>(std::max(0, game_play_res.get_int(s, key))); };
    c.fade_in = ms("TimeFadI");
    c.stay = ms("TimeStay");
    c.fade_out = ms("TimeFadO");
    c.pause = ms("TimeDisa");
}
