/*
 * Builds flocks of birds or butterflies from text scripts and keeps them in the park scene.
 * FlockList::add reads the script, works out the box the flock flies in, registers the flock and
 * then fills it with groups of members, but makes no actors. Those come from process, which, while
 * the flock is shown, first makes whatever actors and sector are lacking and then updates the
 * members group by group. Hiding releases the models and the birds' sector, and a later process
 * makes them again. A flock owns its members through one flat list; the groups only chain them
 * together.
 */
#include "world/nature/flock_list.h"

#include "data/game_play_res.h"
#include "data/living/animation_res.h"
#include "data/media/model_res.h"
#include "data/script_input.h"
#include "engine/config_options.h"
#include "engine/error_reporter.h"
#include "engine/files/resource_pack.h"
#include "engine/misc.h"
#include "render3d/mesh/anim_template.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/textures/texture_manager.h"
#include "world/nature/flock_member.h"
#include "world/park/zoo_grid.h"
#include "world/park_drawing_side.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

FlockList flock_list;
// Overwritten by each make_actors call, so it holds the latest pick of whichever flock ran last.
uint16_t flock_model = 0;

namespace {
const char* const flock_pack = "RESOURCE\\FLOCK.RES";

// The script's text; fatal when the pack or the entry is missing.
std::string script_text(const char* script) {
    if (Misc::file_exists(flock_pack)) {
        LongNamePack pack;
        pack.open(flock_pack);
        uint32_t k = pack.find(script);
        if (k) {
            const auto* bytes = reinterpret_cast<const char*>(pack.load(k));
            // The entry need not end in a zero, so its size bounds the length. The text is copied
            // before the pack is closed.
            std::string text = bytes ? std::string(bytes, strnlen(bytes, pack.entry_size(k))) : std::string();
            pack.close();
            return text;
        }
        pack.close();
    }
    error_reporter.fatal("Missing flock system script:\n\n%s", script);
    return {};
}

int16_t number(const ScriptLine& l) { return static_cast<int16_t>(std::atoi(l.value().c_str())); }

// A value's text after its leading blanks.
const char* bare(const char* value) {
    while (*value == ' ' || *value == '\t') ++value;
    return value;
}

// Only a leading n or N means no; a blank or missing word counts as yes.
bool yes(const char* value) {
    value = bare(value);
    return value[0] != 'n' && value[0] != 'N';
}

// The steering constants of the kind's section.
void read_constants(Flock& f, const char* section) {
    f.max_speed = game_play_res.get_float(section, "MAXSPEED");
    f.urgency_low = game_play_res.get_float(section, "MAXURGEN");
    f.urgency_high = game_play_res.get_float(section, "MAXURGEN");
    f.keep_away = game_play_res.get_float(section, "KEEPAWAY");
    f.separate = game_play_res.get_float(section, "SEPARATE");
    f.def_range = game_play_res.get_float(section, "DEFRANGE");
    f.use_truth = yes(game_play_res.text(section, "USETRUTH")) ? 1 : 0;
    f.react_enemy = yes(game_play_res.text(section, "REACTENE")) ? 1 : 0;
    // Derived from the values read above, so it must come after them: urgency 0.5 and speed 40
    // give 20.
    f.max_acceleration = f.urgency_high * f.max_speed;
    f.cruise_speed = f.max_speed * 0.5f;
}

const char* section_of(int16_t kind) { return kind == Flock::bird ? "BIRD" : "BUTTERFL"; }

// The far edge lies one cell short of the grid's size: 101 cells give 100 * 32 = 3200.
float map_far(int cells) { return static_cast<float>(cells - 1) * 32.0f; }

// The IDLE action of the actor's template, looping from a random point of it.
void start_idle(Actor* a) {
    AnimTemplate* t = a->anim_template;
    // An actor without a template of its own borrows that of its model's animation group; with
    // neither, it stays unanimated.
    if (!t && a->model && a->model->animation_group)
        t = animation_res.group_template(static_cast<int>(a->model->animation_group));
    if (!t) return;
    for (uint16_t n = 1; n <= t->action_count; ++n) {
        const AnimAction* act = t->get_action(n);
        if (!act || std::strcmp(act->name, "IDLE") != 0) continue;
        a->anim_template = t;
        a->action_index = n;
        a->loop = 1;
        float span = std::max(act->end - act->start, 0.0f);
        // Setting the start back in time puts the actor part way through the loop, so the members
        // don't move in step. A reversed range counts as length 0.
        a->action_start = a->now() - static_cast<uint32_t>(misc.random_float(0.0f, span));
        return;
    }
}

// Bird plumage: each textured stage takes variant 2 or 3 now and then (a missing variant keeps the texture).
void vary_texture(plane* mesh) {
    if (!mesh) return;
    bool changed = false;
    for (Material& m : mesh->materials)
        for (int s = 0; s < Material::stage_count; ++s) {
            Texture* old = m.textures[s];
            if (!old) continue;
            int32_t r = misc.random_range(1, 3);
            char name[33];
            // The cut to 31 characters leaves room for the variant digit and the closing zero:
            // WING with r = 3 becomes WING3.
            std::snprintf(name, sizeof name, "%.31s", old->name);
            if (r != 1) {
                size_t n = std::strlen(name);
                if (n >= 32) n = 31;
                name[n] = static_cast<char>('0' + r);
                name[n + 1] = 0;
            }
            Texture* t = texture_manager.load(name, 1);
            if (!t) continue;
            m.set_texture(s, t);
            // Gives back the reference taken by load, and only after the material has been handed
            // the texture.
            texture_manager.release(t);
            changed = true;
        }
    if (changed) mesh->set_changed(plane::changed_materials);
}

// Walks the sector's whole actor list; callers use it so that an actor is not added to the same
// sector twice.
bool in_sector(const Sector* s, const Actor* a) {
    for (Actor* x = s->get_oldest_actor(); x; x = Sector::newer_actor(x))
        if (x == a) return true;
    return false;
}
} // namespace

bool flock_joins_neighbour(int t) { return !(t == 2 || (t >= 9 && t <= 12) || (t >= 24 && t <= 31)); }

// Only a bird flock has a sector of its own, made in make_actors. A butterfly flock's sector comes
// from the park's terrain, so it is not removed here.
Flock::~Flock() {
    release_members();
    if (kind == bird && sector) {
        if (scene) scene->remove_sector(sector);
        sector = nullptr;
    }
}

void Flock::release_members() {
    for (FlockMember* m : members) delete m;
    members.clear();
    for (FlockGroup* g : groups) delete g;
    groups.clear();
    member_count = 0;
}

// group_count counts requests, even those over the MAXFLOCK limit, while groups holds only what
// was made. With a limit of 3, five calls leave group_count at 5 and three real groups.
void Flock::add_group(int16_t count) {
    ++group_count;
    if (group_count > game_play_res.get_int("FLOCK", "MAXFLOCK")) return;
    auto* g = new FlockGroup;
    g->flock_id = id;
    groups.push_back(g);
    g->group_id = static_cast<uint32_t>(groups.size());
    FlockMember* last = nullptr;
    for (int16_t k = 0; k < count; ++k) {
        auto* m = new FlockMember;
        m->init(id, static_cast<int16_t>(g->group_id));
        members.push_back(m);
        // Position from 1 in the flat list of the whole flock, not within the group.
        m->member_index = static_cast<int16_t>(members.size());
        m->previous = last;
        if (last) last->next = m;
        else g->first = m;
        last = m;
        ++g->member_count;
    }
    member_count = static_cast<int32_t>(members.size());
}

// Mirrors add_group: surplus requests are used up before a real group goes. With a limit of 3 and
// a count of 5, the first two calls only lower the count to 4 and 3; the third deletes group k.
void Flock::remove_group(int32_t k) {
    --group_count;
    if (group_count >= game_play_res.get_int("FLOCK", "MAXFLOCK")) return;
    if (k < 1 || k > static_cast<int32_t>(groups.size())) return; // a group that was never made
    FlockGroup* g = groups[static_cast<size_t>(k - 1)];
    // Runs from the back, so that erasing a member does not shift those still to be looked at.
    for (size_t i = members.size(); i-- > 0;) {
        FlockMember* m = members[i];
        if (static_cast<uint32_t>(m->group_id) != g->group_id) continue;
        // The chain and the group's first member are mended before the delete, while m's links can
        // still be read.
        if (m->previous) m->previous->next = m->next;
        if (m->next) m->next->previous = m->previous;
        if (g->first == m) g->first = m->next;
        delete m;
        members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Closes the gaps left by the erased members, so member_index again matches the position in
    // the list.
    for (size_t i = 0; i < members.size(); ++i) members[i]->member_index = static_cast<int16_t>(i + 1);
    delete g;
    groups.erase(groups.begin() + (k - 1));
    member_count = static_cast<int32_t>(members.size());
}

// Showing only puts existing actors back into the sector; missing ones are left to the next
// process. The old state is read before it is overwritten because the band may be lowered only on
// a real change to hidden.
void Flock::set_shown(bool on) {
    bool was = shown != 0;
    shown = on ? 1 : 0;
    if (on) {
        if (sector)
            for (FlockMember* m : members)
                if (m->actor && !in_sector(sector, m->actor)) sector->add_actor(m->actor);
        return;
    }
    for (FlockMember* m : members) m->release_model(false);
    // The band comes back up when the sector is made again; lower it only once.
    if (kind == bird && sector && was) {
        if (scene) scene->remove_sector(sector);
        sector = nullptr;
        // Undoes what make_actors added: from ground height h the band went to h + bird_band_low,
        // and here it returns to h. Otherwise each hide and show would lift the birds further.
        min_z -= bird_band_low;
        max_z -= bird_band_high;
    }
}

// Safe to repeat, and process does so on each pass while shown: members with an actor keep it, and
// those whose model or actor could not be had are tried again. One model is picked per call, so
// actors made together look alike.
void Flock::make_actors() {
    const char* sec = section_of(kind);
    char model_name[33];
    std::snprintf(model_name, sizeof model_name, "%.20s%d", bare(game_play_res.text(sec, "FPREFIX")),
                  misc.random_range(1, game_play_res.get_int(sec, "MAXNUM")));
    flock_model = model_res.find_model(model_name, 1);
    ModelInfo* info = model_res.get(flock_model);
    ModelHandle* model = info ? info->get_model() : nullptr;
    Zoo* z = zoo_list.zoo(zoo_id);
    for (FlockMember* m : members) {
        if (!m->actor) {
            if (!model) continue; // no model, no actor
            // The first member in need of an actor decides the terrain sector for the whole flock;
            // x = 100 falls in cell 3.
            if (!sector && kind == butterfly && z)
                sector = park_drawing_side().terrain_sector(*z, static_cast<int>(m->position.x / 32.0f),
                                                            static_cast<int>(m->position.y / 32.0f));
            // Birds share one sector over the whole map, made on first need and again after
            // hiding. Here min_z is still the ground height, without the band.
            if (!sector && kind == bird && scene && z) {
                sector = scene->add_sector();
                Box box{{0.0f, 0.0f, min_z + bird_band_low},
                        {map_far(grid_of(z)->width), map_far(grid_of(z)->depth), min_z + bird_band_high}};
                sector->init(box, bird_sector_id);
            }
            ActorCreateInfo ci;
            ci.owner_record = m;
            ci.sector = sector;
            ci.scene = scene;
            ci.model = model;
            ci.kind = actor_kind;
            Actor* a = actor_list.create_actor(ci);
            if (!a) continue;
            m->actor = a;
            if (kind == bird) vary_texture(a->mesh);
            // The actor outlived its place in the sector, so it is put back rather than made anew.
            start_idle(a);
        } else if (sector && !in_sector(sector, m->actor)) {
            sector->add_actor(m->actor);
        }
    }
    // The sector's bounds are the master copy for birds; the flock's box follows them on each
    // pass.
    if (kind == bird && sector) {
        const Box& b = sector->bounds;
        min_x = b.min.x, min_y = b.min.y, min_z = b.min.z;
        max_x = b.max.x, max_y = b.max.y, max_z = b.max.z;
    }
}

void Flock::process() {
    if (shown) make_actors();
    for (FlockGroup* g : groups)
        for (FlockMember* m = g->first; m; m = m->next) m->update(static_cast<int16_t>(g->group_id), g->first);
}

// Compares whole cells with both ends included: a box from x = 64 to 160 covers cells 2 to 5, so a
// change starting at cell 5 meets it and one at 6 does not.
bool Flock::stands_in(int x1, int y1, int x2, int y2) const {
    int bx1 = static_cast<int>(min_x / 32.0f), by1 = static_cast<int>(min_y / 32.0f);
    int bx2 = static_cast<int>(max_x / 32.0f), by2 = static_cast<int>(max_y / 32.0f);
    return x1 <= bx2 && x2 >= bx1 && y1 <= by2 && y2 >= by1;
}

void Flock::terrain_changed(int x1, int y1, int x2, int y2) {
    if (!stands_in(x1, y1, x2, y2)) return;
    const ZooGrid* z = zoo_list.grid(zoo_id);
    if (!z) return;
    int bx1 = static_cast<int>(min_x / 32.0f), by1 = static_cast<int>(min_y / 32.0f);
    int bx2 = static_cast<int>(max_x / 32.0f), by2 = static_cast<int>(max_y / 32.0f);
    if (kind == butterfly) {
        // Keeps the box's thickness while its floor follows the ground: 10 to 25 becomes 12 to 27
        // when the average height is 12.
        float span = max_z - min_z;
        min_z = z->avg_corner_height({bx1, by1, bx2, by2});
        max_z = min_z + span;
    } else if (sector) {
        float top = z->max_corner_height({bx1, by1, bx2, by2});
        min_z = top + bird_band_low;
        max_z = top + bird_band_high;
        // Must be written to the sector as well, since make_actors copies the bounds back and
        // would otherwise restore the old band.
        sector->bounds.min = {min_x, min_y, min_z};
        sector->bounds.max = {max_x, max_y, max_z};
    }
}

int16_t FlockList::add(int16_t zoo_index, int x1, int y1, int x2, int y2, float band, const char* script,
                       Scene* scene) {
    auto* f = new Flock;
    f->zoo_id = zoo_index;
    f->scene = scene;
    for (const std::string& line : section_lines(script_text(script ? script : ""))) {
        ScriptLine l(line);
        if (strcasecmp(l.key.c_str(), "TYPE") == 0) {
            if (strcasecmp(l.rest.c_str(), "BUTTERFLY") == 0) f->kind = Flock::butterfly;
            else if (strcasecmp(l.rest.c_str(), "BIRD") == 0) f->kind = Flock::bird;
            // Section names have at most eight characters, so BUTTERFLY reads BUTTERFL, the name
            // section_of gives.
            std::string section = l.rest.substr(0, 8);
            read_constants(*f, section.c_str());
        } else if (strcasecmp(l.key.c_str(), "WIDTH") == 0) {
            f->width = number(l);
        } else if (strcasecmp(l.key.c_str(), "HEIGHT") == 0) {
            f->height = number(l);
        } else if (strcasecmp(l.key.c_str(), "NUMFLOCK") == 0) {
            f->num_flock = number(l);
        } else if (strcasecmp(l.key.c_str(), "NUMENTITY") == 0) {
            f->num_entity = number(l);
        }
    }
    if (const ZooGrid* z = zoo_list.grid(zoo_index)) {
        x1 = std::max(x1, 0);
        y1 = std::max(y1, 0);
        x2 = std::min(x2, z->width - 1);
        y2 = std::min(y2, z->depth - 1);
        float far_x = map_far(z->width), far_y = map_far(z->depth);
        if (f->kind == Flock::butterfly) {
            // The given area sets only the centre; the script's WIDTH and HEIGHT set the size.
            // Cells 10 to 14 centre on 384, and a width of 4 gives 320 to 448, cut off at the
            // map's edges.
            float cx = static_cast<float>((x1 + x2) * 32) / 2.0f, cy = static_cast<float>((y1 + y2) * 32) / 2.0f;
            f->min_x = std::max(cx - static_cast<float>(f->width * 32) / 2.0f, 0.0f);
            f->max_x = std::min(cx + static_cast<float>(f->width * 32) / 2.0f, far_x);
            f->min_y = std::max(cy - static_cast<float>(f->height * 32) / 2.0f, 0.0f);
            f->max_y = std::min(cy + static_cast<float>(f->height * 32) / 2.0f, far_y);
            f->min_z = z->avg_corner_height({x1, y1, x2, y2});
        } else {
            f->max_x = far_x;
            f->max_y = far_y;
            // Birds start from the highest corner of the area; make_actors adds the flying band on
            // top and replaces this max_z.
            f->min_z = z->max_corner_height({x1, y1, x2, y2});
        }
        f->max_z = f->min_z + band * 0.5f;
    }
    // The id must be known before add_group, which copies it into each group and member.
    f->id = static_cast<int16_t>(flocks.add(f));
    for (int16_t g = 0; g < f->num_flock; ++g) f->add_group(f->num_entity);
    f->set_shown(config_flocks_enabled != 0);
    return f->id;
}

void FlockList::remove(int32_t id) {
    if (id >= 1) flocks.remove(static_cast<uint32_t>(id));
}

int32_t FlockList::count() const {
    int32_t n = 0;
    // Slots are numbered from 1 and may be empty, so the filled ones have to be counted.
    for (int32_t k = 1; k <= flocks.slot_count(); ++k) n += flocks.get(static_cast<uint32_t>(k)) ? 1 : 0;
    return n;
}
