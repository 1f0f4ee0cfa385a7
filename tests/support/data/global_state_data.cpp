// The data folder's globals between tests (the driver is global_state.cpp).
#include "tests/support/platform/global_state_rows.h"

#include "data/career/award_res.h"
#include "data/career/education_res.h"
#include "data/career/scenario_res.h"
#include "data/catalogue_constants.h"
#include "data/game_play_res.h"
#include "data/living/animation_res.h"
#include "data/living/biome_res.h"
#include "data/living/bounding_sphere_res.h"
#include "data/living/disease_res.h"
#include "data/living/human_res.h"
#include "data/living/model_human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/name_table_res.h"
#include "data/living/opinion_res.h"
#include "data/living/order_desc_res.h"
#include "data/living/order_res.h"
#include "data/living/respond_res.h"
#include "data/living/species_res.h"
#include "data/living/thought_bubble_res.h"
#include "data/media/advice_res.h"
#include "data/media/media_res.h"
#include "data/media/message_res.h"
#include "data/media/model_res.h"
#include "data/media/music_res.h"
#include "data/media/particle_emitter_res.h"
#include "data/media/texture_effect_loader.h"
#include "data/media/tips_res.h"
#include "data/park/decor_res.h"
#include "data/park/dynamic_grass_res.h"
#include "data/park/environment_sys_res.h"
#include "data/park/goods_res.h"
#include "data/park/item_res.h"
#include "data/park/road_res.h"
#include "data/park/terrain_res.h"

namespace test {

// A row holds a name, a function that puts the global back to its unloaded state, and a function
// that tells whether something was left behind, or nullptr where leftovers are cleared without a
// report. The functions capture nothing and read the globals when they are called, not when the
// list is built. Where a check joins a loaded flag with a count, or two counts, either one is
// enough, so a partly filled table is noticed too. A new data global needs a row here, or its
// state carries over into the next test.
std::vector<GlobalRow> data_globals() {
    return {
        {"game-play constants", [] { game_play_res.release(); },
         [] { return when(!game_play_res.sections.empty(), "left loaded"); }},
        {"item catalogue", [] { item_res.deinit(); }, [] { return when(item_res.loaded, "left loaded"); }},
        {"animation catalogue", [] { animation_res.deinit(); },
         [] { return when(animation_res.entry_count() || animation_res.group_count(), "left loaded"); }},
        {"model catalogue", [] { model_res.deinit(); }, [] { return when(model_res.count != 0, "left loaded"); }},
        {"species models", [] { model_species_res.deinit(); },
         [] { return when(model_species_res.count() != 0, "left loaded"); }},
        {"human models", [] { model_human_res.deinit(); },
         [] { return when(model_human_res.count() != 0, "left loaded"); }},
        {"bounding spheres", [] { bounding_sphere_res.deinit(); },
         [] { return when(bounding_sphere_res.count() != 0, "left loaded"); }},
        {"data orders", [] { order_res.deinit(); }, [] { return when(order_res.count() != 0, "left loaded"); }},
        {"order descriptions",
         [] {
             // The descriptions of orders and of sub-orders are two separate globals under one
             // row. The check reports either of them, so both have to be unloaded here; otherwise
             // the row would still find something loaded after its own reset.
             order_desc_res.deinit();
             sub_order_desc_res.deinit();
         },
         [] { return when(order_desc_res.loaded || sub_order_desc_res.loaded, "left loaded"); }},

        {"catalogue constants", [] { catalogue_constants.deinit(); }, nullptr},
        {"biome catalogue", [] { biome_res.deinit(); }, [] { return when(biome_res.loaded, "left loaded"); }},
        {"terrain catalogue",
         [] {
             // The terrain mixes and the terrains each have their own loaded flag, and the check
             // reads both. Unloading one does not stand in for the other.
             mix_terrain_res.deinit();
             terrain_res.deinit();
         },
         [] { return when(terrain_res.loaded || mix_terrain_res.loaded, "left loaded"); }},
        {"road surfaces", [] { road_res.deinit(); }, [] { return when(road_res.count() != 0, "left loaded"); }},
        {"dynamic grass sets", [] { dynamic_grass_res.deinit(); },
         [] { return when(dynamic_grass_res.count != 0, "left loaded"); }},
        {"diseases", [] { disease_res.deinit(); }, [] { return when(disease_res.count() != 0, "left loaded"); }},
        {"advice entries", [] { advice_res.deinit(); }, [] { return when(advice_res.count() != 0, "left loaded"); }},
        {"thought-bubble pictures", [] { thought_bubble_res.deinit(); },
         [] { return when(thought_bubble_res.category_count != 0, "left loaded"); }},
        {"thought-bubble constants", [] { tbubble_constants = TBubbleConstants(); }, nullptr},
        {"decor types", [] { decor_res.deinit(); },
         [] { return when(decor_res.loaded || decor_res.count, "left loaded"); }},
        {"light stages and weathers", [] { environment_sys_res.deinit(); },
         [] { return when(environment_sys_res.loaded || environment_sys_res.light_stage_count, "left loaded"); }},
        {"texture effect pack", [] { texture_effect_loader.deinit(); },
         [] { return when(texture_effect_loader.pack_open, "left open"); }},
        {"species catalogue", [] { species_res.deinit(); }, nullptr},
        {"human types", [] { human_res.deinit(); }, nullptr},
        {"goods, education and awards",
         [] {
             // Three independent catalogues share this row, and it has no check: a test that
             // leaves one of them loaded gets it cleared without being told. A catalogue that
             // should be reported needs a row with a check of its own.
             goods_res.deinit();
             education_res.deinit();
             award_res.deinit();
         },
         nullptr},
        {"message types", [] { message_res.deinit(); }, [] { return when(message_res.loaded, "left loaded"); }},
        {"advertising media", [] { media_res.deinit(); }, [] { return when(media_res.count != 0, "left loaded"); }},
        {"music tracks", [] { music_res.deinit(); }, [] { return when(music_res.count != 0, "left loaded"); }},
        {"tips", [] { tips_res.deinit(); }, [] { return when(tips_res.loaded, "left loaded"); }},
        {"particle scripts", [] { particle_emitter_res.deinit(); },
         [] { return when(particle_emitter_res.loaded || particle_emitter_res.count, "left loaded"); }},
        {"tip queue", [] { tip_queue.deinit(); }, [] { return when(!tip_queue.slots.empty(), "left filled"); }},
        {"name tables",
         [] {
             // Animal names, unit names and countries are loaded and unloaded separately. One
             // table still loaded is enough for the check, whose text does not say which of the
             // three it was.
             animal_name_res.deinit();
             unit_name_res.deinit();
             country_res.deinit();
         },
         [] { return when(animal_name_res.loaded || unit_name_res.loaded || country_res.loaded, "left loaded"); }},

        {"scenario catalogue",
         [] {
             scenario_res.deinit();
             // This switch is a plain global beside the catalogue, so it is put back by hand. The
             // check looks only at the catalogue's loaded flag, so a test that leaves the switch
             // on is corrected here but not reported.
             scenario_goals_always_met = false;
         },
         [] { return when(scenario_res.loaded, "left loaded"); }},
        {"response rules", [] { respond_res.deinit(); }, [] { return when(respond_res.loaded, "left loaded"); }},
        {"visitor opinions",
         [] {
             // The opinion list is filled apart from the opinion catalogue and has its own count.
             // Entries left in the list are reported even when the catalogue itself was unloaded,
             // so a test that makes opinions has to clear both.
             opinion_list.clear();
             opinion_res.deinit();
         },
         [] { return when(opinion_res.loaded || opinion_list.count() != 0, "left loaded"); }},
    };
}

} // namespace test
