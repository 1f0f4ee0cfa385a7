#pragma once
// Named sub-images of the interface atlas textures: one table of the interface resource set per set,
// sorted by name for look-ups. Each set owns its entries.
#include "render3d/textures/sprite_lookup.h"

#include <cstdint>

struct SpriteEntry {
    char name[9];
    char texture_name[33];             // the atlas texture that holds the sprite
    uint16_t left, top, right, bottom; // inclusive; 65535 stands for the texture's edge
    int16_t rotation;                  // quarter turns
    uint16_t width, height;            // size on screen
};

class SpriteSet : public SpriteLookup {
public:
    SpriteSet() = default;
    ~SpriteSet() { free(); }
    SpriteSet(const SpriteSet&) = delete;
    SpriteSet& operator=(const SpriteSet&) = delete;

    // Reads the table of that name from the selected resource set (missing: fatal) and sorts it by name.
    // A table whose columns are not those of a sprite table is fatal, naming it.
    void load(const char* table_name);
    void free();
    // The entry of that name (any case), null when the set has none or was never loaded.
    const SpriteEntry* find(const char* name) const;
    // Entry i (1-based); null outside 1..count.
    const SpriteEntry* entry(int i) const { return i >= 1 && i <= count ? &entries[i - 1] : nullptr; }
    // The engine's view of an entry: its texture name and rectangle.
    bool find_sprite(const char* name, SpriteRect& out) const override;

    bool loaded = false;
    int32_t count = 0;
    SpriteEntry* entries = nullptr;
};

// The interface's sprite sets, one per table of the interface resource set, loaded at start-up in the
// order of interface_sprite_tables (the set of "MSGIN" twice: msgin_sprites, msgin_second_sprites).
// flare_sprites is "LFLARE"; terrain_a_sprites and terrain_b_sprites ("TERRAINA", "TERRAINB") hold the
// ground tiles the terrain catalogue searches, in this order; road_sprites, dirt_sprites and mask_sprites
// ("ROADALL", "DIRTROAD", "MASKALL") the ground's atlas cells.
extern SpriteSet progress_sprites, flare_sprites, botbar_sprites, terred_sprites, terbru_sprites, enrich_sprites;
extern SpriteSet popup_sprites, opmenu_sprites, animalin_sprites, animali2_sprites, animalis_sprites, commonis_sprites;
extern SpriteSet menu_sprites, gameopt_sprites, minmap_sprites, infocen_sprites, tipsin_sprites, repomana_sprites;
extern SpriteSet reporepo_sprites, repolist_sprites, repogoal_sprites, msgin_sprites, photoabm_sprites, idetail_sprites;
extern SpriteSet touring_sprites, animshgd_sprites, resecent_sprites, reseprev_sprites, goodlst_sprites,
    monthrpt_sprites;
extern SpriteSet monrpt_sprites, loadsave_sprites, freegame_sprites, freegam2_sprites, hirein_sprites, vpanel2_sprites;
extern SpriteSet vitem_sprites, adoptin_sprites, trananim_sprites, career_sprites, career2_sprites, educen_sprites;
extern SpriteSet edures_sprites, scenbg1_sprites, scenbg2_sprites, scenfgin_sprites, scenwl_sprites, selescen_sprites;
extern SpriteSet creachar_sprites, charselp_sprites, scenario_sprites, renamein_sprites, terrain_a_sprites,
    terrain_b_sprites;
extern SpriteSet terrain0_sprites, terrain1_sprites, terrain2_sprites, terrain3_sprites, terrain4_sprites,
    terrain5_sprites;
extern SpriteSet terrain6_sprites, terrain7_sprites, road_sprites, dirt_sprites, mask_sprites, awardres_sprites;
extern SpriteSet distrib1_sprites, distrib2_sprites, distrib3_sprites, distrib4_sprites, newslex_sprites, tutor_sprites;
extern SpriteSet tutor2_sprites, spreview_sprites, sprevie2_sprites, sprevie3_sprites, msgin_second_sprites,
    notein_sprites;
extern SpriteSet nnotein_sprites, picvideo_sprites, picphoto_sprites, gooditem_sprites, zoopenin_sprites,
    endingin_sprites;
extern SpriteSet animgood_sprites, actcost_sprites, stafinfo_sprites, stafdesc_sprites, stafhire_sprites,
    reporese_sprites;
extern SpriteSet surround_sprites, commonin_sprites;

struct InterfaceSpriteTable {
    const char* table;
    SpriteSet* set;
};
constexpr int interface_sprite_table_count = 92;
extern const InterfaceSpriteTable interface_sprite_tables[interface_sprite_table_count];
