/*
 * Loads a model from files into a mesh, plus a skin for animated models (kind 1), or wraps a mesh
 * that already exists. Loading reads the main file, then the detail levels beside it, then the
 * bounding sphere that sets the level switching distance, and lastly the shadow meshes named by
 * the model's catalogue entry. Fetching a shadow can load another catalogue model, so the entries
 * in progress are kept in a list shared by all loads. Bones arrive separately and are linked to
 * the mesh frames by a later call.
 */
#include "render3d/mesh/model3d.h"

#include "engine/error_reporter.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "platform/fs.h"
#include "render3d/mesh/bone_table.h"
#include "render3d/mesh/model_catalogue.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/mesh/skin_data.h"
#include "render3d/scene/plane.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Catalogue entries whose models are being loaded right now, innermost last. A shadow model among them
// (or the model itself) would load without end, so it gets no shadow mesh.
std::vector<int32_t> entries_loading;

// Keeps an entry listed for the lifetime of the object, so every return path removes it again.
// Index 0 stands for a model without a catalogue entry and is neither pushed nor popped.
struct LoadingEntry {
    explicit LoadingEntry(int32_t index) : index(index) {
        if (index) entries_loading.push_back(index);
    }
    ~LoadingEntry() {
        if (index) entries_loading.pop_back();
    }
    int32_t index;
};

bool is_loading(int32_t index) {
    return std::find(entries_loading.begin(), entries_loading.end(), index) != entries_loading.end();
}

// The mesh of a catalogue model, created on first use.
plane* catalogue_mesh(int32_t index) {
    ModelHandle* handle = model_catalogue().get_model(index);
    return handle && handle->model ? handle->model->mesh : nullptr;
}

// The skin pointer picks the reader; without one, the hardware flag has no effect.
void read_mesh(plane& mesh, SkinData* skin, const char* path, bool hardware) {
    MemFile file;
    file.open(path, 1, 0);
    if (skin) mesh.read_skinned_mesh_file(file, *skin, hardware);
    else mesh.read_mesh_file(file);
    file.close();
}

} // namespace

bool model3d_loads_idle() { return entries_loading.empty(); }

// Scales with model size: radius 2 gives 20 when animated and 25 when static. A zero radius would
// give distance 0, so it gets a fixed 400.
float Model3D::detail_distance(float radius, bool animated) {
    if (radius == 0.0f) return 400.0f;
    return radius * (animated ? 10.0f : 12.5f);
}

void Model3D::load(const char* path, uint16_t model_kind, bool allow_hardware_skinning) {
    if (loaded || !path) return;
    kind = model_kind;
    bool animated = kind == 1;
    std::string full = path;
    size_t slash = full.find_last_of("\\/");
    std::string file_name = slash == std::string::npos ? full : full.substr(slash + 1);
    std::string base = file_name.substr(0, file_name.rfind('.'));
    // At most 32 characters are kept and the terminator may land at index 32, so the buffer needs
    // 33. The catalogue lookup below uses this shortened name.
    size_t n = std::min<size_t>(base.size(), 32);
    std::memcpy(name, base.data(), n);
    name[n] = 0;
    size_t last_dot = full.rfind('.');
    std::string extension = last_dot == std::string::npos ? std::string() : full.substr(last_dot);
    std::string stem = full.substr(0, full.find('.'));

    mesh = new plane(VERTEX_STANDARD, 0);
    if (animated) skin = new SkinData;
    read_mesh(*mesh, skin, path, allow_hardware_skinning);
    mesh->changed = 0;
    if (animated && mesh->vertex_kind != VERTEX_SKIN) mesh->buffer_mode = 1;
    mesh->build_buffers();

    int32_t levels = 0;
    for (int32_t level = 1; level <= plane::lod_levels; ++level) {
        // Level 1 of "obj/tree.smo" is "obj/tree#2.smo", because the main file counts as number
        // one.
        std::string level_path = stem + "#" + std::to_string(level + 1) + extension;
        // A missing level doesn't end the search; higher ones are still tried.
        if (!Misc::file_exists(level_path.c_str())) continue;
        plane* l = mesh->set_lod(level, nullptr);
        SkinData* level_skin = animated ? skin->get_or_create_level(level, nullptr) : nullptr;
        read_mesh(*l, level_skin, level_path.c_str(), allow_hardware_skinning);
        l->changed = 0;
        // Levels share the main mesh's frames, so posing those moves whichever level is shown.
        l->use_frames(mesh->frames, mesh->frame_count);
        if (animated && l->vertex_kind != VERTEX_SKIN) l->buffer_mode = 1;
        l->build_buffers();
        ++levels;
    }

    if (animated) {
        std::copy(skin->sphere, skin->sphere + 4, sphere);
    } else {
        Vec3 centre{};
        float radius = 0.0f;
        mesh->bounding_sphere(centre, radius);
        sphere[0] = centre.x;
        sphere[1] = centre.y;
        sphere[2] = centre.z;
        sphere[3] = radius;
    }
    is_static = animated ? 0 : 1;
    // Level files found switch detail levels on; none turns off any levels the mesh file brought along.
    mesh->lod_enabled = uint8_t(levels);
    mesh->lod_distance = detail_distance(sphere[3], animated);
    if (animated) skin->set_level_count(levels);

    // Zero means the model isn't in the catalogue, in which case it gets no shadows. The guard
    // stays until load returns and so covers both shadow loads.
    int32_t self = model_catalogue().find_model(name, kind);
    LoadingEntry guard(self);
    ModelEntry entry;
    if (self && model_catalogue().entry(self, entry)) {
        // If static models A and B name each other as shadow, loading A loads B, which finds A in
        // the list and stops there.
        if (entry.detail_shadow > 0 && entry.detail_shadow != self && !is_loading(entry.detail_shadow))
            load_detail_shadow(entry.detail_shadow, path);
        if (entry.simple_shadow > 0 && entry.simple_shadow != self && !is_loading(entry.simple_shadow))
            load_simple_shadow(entry.simple_shadow);
    }
    loaded = 1;
}

// A static model copies the catalogue mesh, leaving the original untouched when frames are
// replaced. An animated one reads the shadow file itself, since it needs separate skin data too.
// Either way, failing to find the shadow just leaves the model without one.
void Model3D::load_detail_shadow(int32_t index, const char*) {
    if (kind != 1) {
        plane* source = catalogue_mesh(index);
        if (!source) return;
        plane* copy = plane::copy(*source, false);
        copy->use_frames(mesh->frames, mesh->frame_count);
        mesh->set_attached_mesh(copy);
        return;
    }
    ModelEntry shadow;
    if (!model_catalogue().entry(index, shadow)) return;
    std::string file;
    if (!platform::fs_safe_join(file, shadow.folder.c_str(),
                                (shadow.name + (shadow.animated ? ".AM1" : ".SMO")).c_str()))
        return;
    auto* shadow_mesh = new plane(VERTEX_STANDARD, 1);
    auto* shadow_skin = new SkinData;
    read_mesh(*shadow_mesh, shadow_skin, file.c_str(), false);
    // This object keeps no pointers of its own to the shadow; from here on it is reached through
    // the mesh and the skin.
    mesh->set_attached_mesh(shadow_mesh);
    skin->set_detail_shadow(shadow_skin);
    shadow_mesh->use_frames(mesh->frames, mesh->frame_count);
    shadow_mesh->build_buffers();
}

void Model3D::load_simple_shadow(int32_t index) {
    plane* source = catalogue_mesh(index);
    if (!source) return;
    plane* copy = plane::copy(*source, true);
    // A wrong material count is only reported; the copy is still used, and the loop below treats
    // however many materials it has.
    if (copy->material_count() != 1) {
        ModelEntry shadow;
        model_catalogue().entry(index, shadow);
        std::string file = shadow.folder + shadow.name + ".SMO";
        error_reporter.message("Shadow volume model %s does not have exactly 1 material", file.c_str());
    }
    for (Material& m : copy->materials) {
        m.blend_mode = 12;
        m.texture_mode = 1;
        for (int stage = 0; stage < Material::stage_count; ++stage) m.set_texture(stage, nullptr);
    }
    // Flagged after the edits, as the materials no longer match what was copied.
    copy->set_changed(plane::changed_materials);
    mesh->set_shadow_mesh(copy);
}

// Takes ownership of the mesh, which deinit later deletes. If a model is already loaded, nothing
// is taken and the caller still owns it. The optional sphere is four floats: centre x, y, z, then
// radius.
void Model3D::create_from_mesh(plane* new_mesh, const float* given_sphere) {
    if (loaded || !new_mesh) return;
    mesh = new_mesh;
    kind = 0;
    name[0] = 0;
    if (given_sphere) {
        std::copy(given_sphere, given_sphere + 4, sphere);
    } else {
        Vec3 centre{};
        float radius = 0.0f;
        mesh->bounding_sphere(centre, radius);
        sphere[0] = centre.x;
        sphere[1] = centre.y;
        sphere[2] = centre.z;
        sphere[3] = radius;
    }
    is_static = 1;
    mesh->changed = 0;
    loaded = 1;
}

// Clearing the linked and loaded flags lets the same object be loaded and have its bones linked
// afresh.
void Model3D::deinit() {
    if (!loaded) return;
    bones_linked = 0;
    delete bones;
    bones = nullptr;
    delete skin;
    skin = nullptr;
    delete mesh;
    mesh = nullptr;
    loaded = 0;
}

// The new table replaces the old one only after it has been read successfully, so a failure
// returns 0 and keeps the current bones.
int Model3D::load_bones(const char* path) {
    if (!path || !Misc::file_exists(path)) return 0;
    MemFile file;
    if (!file.open(path, 1, 0)) return 0;
    auto* table = new BoneTable;
    int ok = table->read_am3(file);
    file.close();
    if (!ok) {
        delete table;
        return 0;
    }
    delete bones;
    bones = table;
    return 1;
}

// Stores its own copy, and only accepts a table with exactly one bone per mesh frame.
int Model3D::set_bones(const BoneTable& table) {
    if (!mesh || table.bone_count != mesh->frame_count) return 0;
    delete bones;
    bones = new BoneTable(table);
    return 1;
}

// Returns 1 even when there was nothing to link. Without bones or a mesh the flag stays clear, so
// a later call can still do the work.
int Model3D::link_bone_frames() {
    if (bones_linked || !bones || !mesh) return 1;
    // load_bones doesn't compare counts, so both indices are checked here: with 40 bones and 30
    // frames, bones 30 to 39 are skipped, as is any parent in that range. A negative parent leaves
    // the frame's parent unchanged.
    for (int32_t bone = 0; bone < bones->bone_count && bone < mesh->frame_count; ++bone) {
        int32_t parent = bones->parent(bone);
        if (parent >= 0 && parent < mesh->frame_count) mesh->get_frame(bone).set_parent(&mesh->get_frame(parent));
    }
    bones_linked = 1;
    return 1;
}
