// Visitor groups arriving at the park's entrance: the target number of groups, recomputed once a period
// from the roads, the firm's ratings and the weather, and one group let in per tick while the park holds
// fewer.
#include "data/game_play_res.h"
#include "data/game_side.h"
#include "engine/misc.h"
#include "world/nature/environment_system.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/unit_side.h"

#include <algorithm>

VisitorArrivalSettings visitor_arrival_settings;

void visitor_arrival_settings_init() {
    VisitorArrivalSettings& s = visitor_arrival_settings;
    s.period = game_play_res.get_float("UVISITOR", "TVNUMMOD");
    s.cells_per_visitor = game_play_res.get_float("UVISITOR", "ZLocPVis");
    s.min_road_factor = game_play_res.get_float("UVISITOR", "MiRoadRa");
    s.max_road_ratio = game_play_res.get_float("UVISITOR", "MaRoadRa");
    s.rating_weight = game_play_res.get_float("UVISITOR", "ADDVDURA");
    s.awareness_weight = game_play_res.get_float("UVISITOR", "ADDVDURB");
    s.rain_factor = game_play_res.get_float("UVISITOR", "ADDVRain");
    s.snow_factor = game_play_res.get_float("UVISITOR", "ADDVSnow");
    char key[] = "PARTY?-%";
    for (int k = 0; k < 4; ++k) {
        key[5] = static_cast<char>('1' + k);
        s.party_weights[k] = game_play_res.get_float("UVISITOR", key);
    }
    s.menu_target = game_play_res.get_int("UVISITOR", "MMaxVis");
    s.fee_weight = game_play_res.get_float("FIRMRATI", "MaxMADFr");
    s.complaint_weight = game_play_res.get_float("FIRMRATI", "MaxMVCis");
}

int16_t Zoo::compute_visitor_target() {
    const VisitorArrivalSettings& s = visitor_arrival_settings;
    const auto area = static_cast<float>(inner_area());
    const float base = s.cells_per_visitor != 0 ? area / s.cells_per_visitor : 0.0f;

    int16_t roads = 0;
    for (int32_t id = road_tiles.slot_count(); id >= 1; --id) {
        const RoadTile* t = road_tiles.tile(static_cast<uint32_t>(id));
        const ZooCell* c = t ? cell(t->x, t->z) : nullptr;
        if (c && !c->has_flag(cell_outside_area)) ++roads;
    }
    // A fifth of the road tiles the inner area could hold; an area too small for one leaves the floor.
    const auto possible = static_cast<int16_t>(static_cast<float>(inner_area() / 4 / 4) * 0.2f);
    float ratio = possible > 0 ? static_cast<float>(roads) / static_cast<float>(possible) : 0.0f;
    if (s.max_road_ratio > 0) ratio = std::min(ratio, s.max_road_ratio) / s.max_road_ratio;
    ratio = std::max(ratio, s.min_road_factor);
    const float road = ratio * base;

    float v = 0;
    if (ZooFirm* f = firm()) {
        v = f->calc_rating() * s.rating_weight + f->visitor_awareness() * s.awareness_weight -
            s.fee_weight * f->fee_rating() * 0.01f - s.complaint_weight * f->complaint_level() * 0.01f;
        if (environment && environment->slots[EnvironmentSystem::rain].falling()) v *= s.rain_factor;
        if (environment && environment->slots[EnvironmentSystem::snow].falling()) v *= s.snow_factor;
    }
    v = std::max(v * road * 0.01f, 2.0f);
    // Without a firm nobody is drawn but the extra groups.
    const int target = firm() ? extra_visitors + static_cast<int>(v) : extra_visitors;
    return static_cast<int16_t>(std::clamp(target, 0, 0x7FFF));
}

int Zoo::draw_visitor_group_size() {
    float r = misc.random_float(0.0f, 100.0f);
    for (int k = 4; k >= 1; --k) {
        const float weight = visitor_arrival_settings.party_weights[k - 1];
        r -= weight;
        // A draw of exactly 0 must not pick a size that has no weight.
        if (r <= 0 && weight > 0) return k;
    }
    return 1;
}

void Zoo::visitor_arrivals() {
    if (!open_flag) return;
    if (game_side().main_menu_open()) {
        visitor_target = static_cast<int16_t>(visitor_arrival_settings.menu_target);
    } else {
        const float now = game_side().minute_of_day();
        if (minutes_since(now, last_target_time) < visitor_arrival_settings.period) return;
        visitor_target = compute_visitor_target();
        last_target_time = now;
    }
    if (visitor_count >= visitor_target) return;
    if (!arrivals_allowed()) return;
    unit_side().spawn_visitor_group(*this, draw_visitor_group_size());
}
