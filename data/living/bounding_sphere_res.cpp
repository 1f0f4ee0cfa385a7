/*
 * Turns the BSPHERE rows into an array sorted by group, action and condition, and applies the
 * matching row to a sphere. Names become codes while the table loads, so the animation groups must
 * be loaded before init. take_rows then adds the jaguar's copies and sorts; the binary search in
 * find depends on that order.
 */
#include "data/living/bounding_sphere_res.h"

#include "data/living/action_names.h"
#include "data/living/animation_res.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <tuple>

BoundingSphereRes bounding_sphere_res;

namespace {

using B = BoundingSphereInfo;

// An empty cell gives 0 whatever the look-up returned, while an unknown action or condition name
// keeps its -1 and so stays apart from the default condition 0.
int16_t code_or_zero(int16_t code, const char* name) { return *name ? code : 0; }

auto key(const B& r) { return std::make_tuple(r.group, r.action, r.condition); }

} // namespace

const TableColumns<BoundingSphereInfo> bounding_sphere_columns{
    "BSPHERE",
    {
        column::custom<B>("KIND", 'C', 8,
                          [](B& r, const char* t, const void*) { r.unit = std::strcmp(t, "UNIT") == 0; }),
        column::custom<B>(
            "ANIMGROUP", 'C', 8,
            [](B& r, const char* t, const void*) { r.group = code_or_zero(animation_res.find_group(t), t); }),
        column::custom<B>("ACTION", 'C', 32,
                          [](B& r, const char* t, const void*) { r.action = code_or_zero(find_action_code(t), t); }),
        column::custom<B>(
            "CONDITION", 'C', 32,
            [](B& r, const char* t, const void*) { r.condition = code_or_zero(find_condition_index(t), t); }),
        column::real("X", 8, 2, &B::x),
        column::real("Y", 8, 2, &B::y),
        column::real("Z", 8, 2, &B::z),
        column::real("RADIUS", 8, 3, &B::radius_factor),
    }};

void BoundingSphereRes::init() {
    deinit();
    CatalogueTable<BoundingSphereInfo> table;
    table.load(bounding_sphere_columns);
    take_rows(table);
}

void BoundingSphereRes::deinit() {
    rows.clear();
    rows.shrink_to_fit();
}

void BoundingSphereRes::take_rows(const CatalogueTable<BoundingSphereInfo>& table) {
    rows.assign(table.begin(), table.end());
    const int16_t panther = animation_res.find_group("AGPanth"), jaguar = animation_res.find_group("AGJagua");
    const int16_t panther_s = animation_res.find_group("AGPanthS"), jaguar_s = animation_res.find_group("AGJaguaS");
    // Counts down from the original size, so the copies appended at the end are not visited
    // themselves.
    for (size_t i = rows.size(); i-- > 0;) {
        // find_group gives 0 for a missing group too, so without this test rows without a group
        // would pass for the panther's when that group is absent.
        if (rows[i].group == 0) continue;
        if (rows[i].group == panther) {
            B copy = rows[i];
            copy.group = jaguar;
            rows.push_back(copy);
        } else if (rows[i].group == panther_s) {
            B copy = rows[i];
            copy.group = jaguar_s;
            rows.push_back(copy);
        }
    }
    // Stable, so of rows with equal keys find returns the earliest; the jaguar's own rows stay
    // ahead of the copies appended above.
    std::stable_sort(rows.begin(), rows.end(), [](const B& a, const B& b) { return key(a) < key(b); });
}

const BoundingSphereInfo* BoundingSphereRes::find(int group, int action, int condition) const {
    B wanted;
    wanted.group = static_cast<int16_t>(group);
    wanted.action = static_cast<int16_t>(action);
    wanted.condition = static_cast<int16_t>(condition);
    auto at =
        std::lower_bound(rows.begin(), rows.end(), wanted, [](const B& a, const B& b) { return key(a) < key(b); });
    // lower_bound gives the first row not below the wanted key, which may belong to another key,
    // hence the comparison.
    return at != rows.end() && key(*at) == key(wanted) ? &*at : nullptr;
}

const BoundingSphereInfo* BoundingSphereRes::find_with_default(int group, int action, int condition) const {
    const BoundingSphereInfo* r = find(group, action, condition);
    if (!r && condition != 0) r = find(group, action, 0);
    return r;
}

bool BoundingSphereRes::adjust(int group, int action, int condition, float* centre, float& radius) const {
    const BoundingSphereInfo* r = find_with_default(group, action, condition);
    // Without a row the centre and radius stay as they were. With x 0.5 and factor 1.25, a centre
    // x of 1.0 becomes 1.5 and a radius of 2.0 becomes 2.5.
    if (!r) return false;
    centre[0] += r->x;
    centre[1] += r->y;
    centre[2] += r->z;
    radius *= r->radius_factor;
    return true;
}
