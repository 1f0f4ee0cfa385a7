/*
 * Loads or wraps one model, fits an animation's bones to it and draws its instances in batches.
 * Loading passes through finish_load, which copies the sphere and marks the handle loaded; the
 * batch meshes wait for the first add_instance. add_instance files an instance under its detail
 * level, keeping a matrix for a static model or a frame pointer for a skinned one, and links the
 * handle into the caller's ModelBatchList. flush draws what was collected. The slots borrow their
 * instances and frames, so it must run before those go away.
 */
#include "render3d/mesh/model_handle.h"

#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "platform/fs.h"
#include "render3d/mesh/anim_template.h"
#include "render3d/mesh/bone_table.h"
#include "render3d/mesh/model_catalogue.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"

#include <strings.h>

#include <algorithm>
#include <string>

namespace {

// Level 0 is the mesh itself and the others sit one lower in lods, so level 3 is lods[2]; null for
// a level out of range.
plane* level_of(plane* mesh, int level) {
    if (!mesh || level < 0 || level > plane::lod_levels) return nullptr;
    return level == 0 ? mesh : mesh->lods[level - 1];
}

} // namespace

void ModelHandle::load(const char* folder, const char* name, int allow_hardware_skinning, int animated,
                       AnimTemplate* anim) {
    if (is_loaded) return;
    std::string file = std::string(name ? name : "") + (animated ? ".AM1" : ".SMO");
    bool inside = platform::fs_safe_join(file_path, folder ? folder : "", file.c_str());
    if (!inside || !Misc::file_exists(file_path.c_str())) {
        // file_path is only worth showing when the join succeeded; for a refused name the message
        // is put together from the raw parts.
        std::string shown = inside ? file_path : std::string(folder ? folder : "") + file;
        error_reporter.fatal("Error loading 3D Model : %s", shown.c_str());
    }
    model = new Model3D;
    model->load(file_path.c_str(), animated ? 1 : 0, allow_hardware_skinning != 0);
    finish_load();
    // Bones come after finish_load because load_bones works on the model just created; its result
    // is ignored, so an animated model may stay without bones.
    if (animated) load_bones(folder, name, anim);
}

void ModelHandle::load_grouped(const char* folder, const char* name, uint32_t group, int allow_hardware_skinning) {
    if (is_loaded) return;
    // Must be set before load, which ends in load_bones, where a group other than 0 replaces the
    // null template passed here.
    animation_group = group;
    load(folder, name, allow_hardware_skinning, group != 0, nullptr);
}

bool ModelHandle::load(const char* folder, const char* file_name, int allow_hardware_skinning) {
    // A loaded handle answers true whatever file is asked for; call deinit first to switch models.
    if (is_loaded) return true;
    if (!platform::fs_safe_join(file_path, folder ? folder : "", file_name ? file_name : "")) return false;
    if (!Misc::file_exists(file_path.c_str())) return false;
    size_t dot = file_path.rfind('.');
    // The extension alone decides the kind, in either case of letters. This overload reads no
    // bones, so an animated model needs a separate load_bones call.
    bool animated = dot != std::string::npos && ::strcasecmp(file_path.c_str() + dot, ".AM1") == 0;
    model = new Model3D;
    model->load(file_path.c_str(), animated ? 1 : 0, allow_hardware_skinning != 0);
    finish_load();
    return true;
}

void ModelHandle::create_from_mesh(plane* mesh, const float* sphere) {
    // On this early return the mesh has not been taken over and still belongs to the caller.
    if (is_loaded || !mesh) return;
    model = new Model3D;
    model->create_from_mesh(mesh, sphere);
    animation_group = 0;
    finish_load();
}

void ModelHandle::finish_load() {
    first_mesh = model->mesh;
    bounding_centre[0] = model->sphere[0];
    bounding_centre[1] = model->sphere[1];
    bounding_centre[2] = model->sphere[2];
    bounding_radius = model->sphere[3];
    // Leaves the batch meshes to be built by the first add_instance that needs them.
    batches_ready = 0;
    is_loaded = 1;
}

void ModelHandle::deinit() {
    // Comes first: the list links handles by raw pointers, and the neighbours would go on pointing
    // at this one.
    leave_list();
    // Freed outside the is_loaded test, since set_baked_frames accepts meshes on a handle that has
    // no model.
    for (std::vector<plane*>& frames : frame_meshes)
        for (plane* p : frames) delete p;
    frame_meshes.clear();
    if (is_loaded) {
        for (int level = 0; level < levels; ++level) {
            delete batch_meshes[level];
            batch_meshes[level] = nullptr;
            batch_pending[level] = 0;
            batch_capacity[level] = 0;
        }
        delete[] instance_matrices;
        instance_matrices = nullptr;
        delete[] bone_map;
        bone_map = nullptr;
        bone_map_count = 0;
        batches_ready = 0;
        delete model;
        model = nullptr;
        is_loaded = 0;
    }
    animation_group = 0;
    file_path.clear();
    first_mesh = nullptr;
    bounding_radius = 0.0f;
    bounding_centre[0] = bounding_centre[1] = bounding_centre[2] = 0.0f;
    geometry_scale = 1.0f;
}

int ModelHandle::load_bones(const char* folder, const char* name, AnimTemplate* anim) {
    if (!model) return 0;
    // A group set by load_grouped overrides the template the caller passed.
    if (animation_group) anim = model_catalogue().group_template(animation_group);
    if (!anim) return 0;
    std::string bone_file;
    bool has_file =
        platform::fs_safe_join(bone_file, folder ? folder : "", (std::string(name ? name : "") + ".AM3").c_str()) &&
        Misc::file_exists(bone_file.c_str());
    // The model's own .AM3 file wins. Without one, only a template with relative keys lends its
    // bone table, and set_bones refuses it when the bone count differs from the mesh's frame
    // count. With other templates the model simply stays without a table and the call still
    // succeeds.
    if (has_file) {
        if (!model->load_bones(bone_file.c_str())) return 0;
    } else if (anim->keys_relative) {
        if (!anim->bones || !model->set_bones(*anim->bones)) return 0;
    }
    if (anim->keys_relative) model->link_bone_frames();
    // The map is built only when the two tables call for one; a null bone_map tells the posing
    // code that the bones match.
    if (model->bones && anim->bones && BoneTable::needs_map(*model->bones, *anim->bones)) {
        // Tracks beyond the animation's bones drive nothing.
        int32_t count = std::max(anim->track_count, anim->bones->bone_count);
        // Sized for the larger of the two counts, as build_map works by bone while readers go by
        // track. With 30 tracks and 28 bones there are 30 entries, the last two left at bone_none.
        delete[] bone_map;
        bone_map = new int32_t[size_t(count)];
        std::fill(bone_map, bone_map + count, bone_none);
        BoneTable::build_map(*model->bones, bone_map, *anim->bones);
        bone_map_count = anim->track_count;
    }
    return 1;
}

int32_t ModelHandle::baked_frame_count(uint16_t action) const {
    return action < frame_meshes.size() ? int32_t(frame_meshes[action].size()) : 0;
}

plane* ModelHandle::baked_frame(uint16_t action, int32_t frame) const {
    // The count is 0 for an unknown action, so this one test covers both indices.
    if (frame < 0 || frame >= baked_frame_count(action)) return nullptr;
    return frame_meshes[action][size_t(frame)];
}

void ModelHandle::set_baked_frames(uint16_t action, std::vector<plane*> meshes) {
    // Actions skipped over get empty lists: setting action 3 first makes four entries, of which 0
    // to 2 report no frames.
    if (action >= frame_meshes.size()) frame_meshes.resize(size_t(action) + 1);
    for (plane* p : frame_meshes[action]) delete p;
    frame_meshes[action] = std::move(meshes);
}

plane* ModelHandle::lod_mesh(int level) const { return model ? level_of(model->mesh, level) : nullptr; }

void ModelHandle::scale_geometry(float factor) {
    bounding_radius *= factor;
    geometry_scale *= factor;
}

void ModelHandle::prepare_batches() {
    for (int level = 0; level < levels; ++level) {
        batch_capacity[level] = 0;
        batch_pending[level] = 0;
        delete batch_meshes[level];
        batch_meshes[level] = nullptr;
    }
    plane* mesh = model ? model->mesh : nullptr;
    if (!mesh) return;
    bool skinned = mesh->vertex_kind == VERTEX_SKIN;
    // A mesh that is animated but not of the skin vertex kind gets no batches, and batches_ready
    // stays 0.
    if (!is_static() && !skinned) return;
    for (int level = 0; level < levels; ++level) {
        plane* source = level_of(mesh, level);
        if (!source) continue;
        // A level whose vertex kind does not match level 0 is left with capacity 0, which makes
        // add_instance hand its instances back to the caller.
        if (skinned != (source->vertex_kind == VERTEX_SKIN)) continue;
        auto* batch = new plane(source->vertex_kind, 0);
        // At least one frame, because flush_level places static instances through frame 0.
        batch->create(0, 0, 0, std::max(mesh->frame_count, 1));
        batch->append(*source, true, 0);
        batch->copy_strips(*source);
        batch->set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
        batch->group_by_material(true);
        batch_meshes[level] = batch;
        batch_capacity[level] = batch_size;
    }
    // One block for all levels, 5 × 16 = 80 matrices; level 2, slot 3 is entry 2 × 16 + 3 = 35.
    if (is_static() && !instance_matrices) instance_matrices = new Matrix44[size_t(levels) * batch_size];
    batches_ready = 1;
}

int ModelHandle::add_instance(ModelInstance* instance, View3D* view, uint32_t pass, ModelBatchList* list) {
    if (!is_loaded || !instance || !model || !model->mesh) return 0;
    plane* mesh = instance->instance_mesh();
    // The batch is a copy of the model's mesh, so an instance that is translucent, morphed or
    // marked changed has to be drawn by the caller from its own mesh.
    if (!mesh || instance->translucent() || instance->has_morphs() || mesh->changed) return 0;
    bool skinned = !is_static();
    if (skinned && model->mesh->vertex_kind != VERTEX_SKIN) return 0;
    if (!batches_ready) prepare_batches();

    int32_t level = view ? mesh->select_lod(*view) : 0;
    plane* level_mesh = mesh;
    if (level > 0) {
        level_mesh = mesh->get_lod(level, true);
        // Without a mesh for the chosen level the instance falls back to level 0, and level must
        // follow because it picks the batch below.
        if (!level_mesh) {
            level = 0;
            level_mesh = mesh;
        }
    }
    if (!batch_meshes[level] || batch_capacity[level] == 0) return 0;
    // Nothing to draw in this pass, yet the answer is 1 so that the caller does not draw it
    // either.
    if (!skinned && !mesh->has_pass(pass)) return 1;
    instance->set_last_drawn(level_mesh);
    // Guarantees a free slot before one is picked, keeping it below the array size.
    if (batch_pending[level] >= batch_capacity[level]) flush(view, pass, level);

    int slot = batch_pending[level];
    if (skinned) {
        // Posed in pass 1 only; later passes reuse the frames as they stand.
        if (pass == 1 && instance->instance_kind() != 2) instance->pose(*level_mesh, bone_map, bone_map_count);
        // Only the pointer is kept, so the instance's frames must stay alive and posed until the
        // flush.
        instance_frames[level][slot] = level_mesh->frames;
    } else {
        Matrix44& m = instance_matrices[level * batch_size + slot];
        // Copied by value, unlike the skinned frames. A mesh already in world space or without
        // frames gets the identity, so it is not moved twice.
        m = level_mesh->world_space || !level_mesh->frames ? Matrix44::identity()
                                                           : level_mesh->get_frame(0).world_matrix();
    }
    instances[level][slot] = instance;
    batch_pending[level] = uint8_t(slot + 1);

    // Joins the tail of the list on the first instance only; a handle can be in one list at a
    // time, so any earlier one is left first.
    if (list && batch_list != list) {
        leave_list();
        batch_list = list;
        previous = list->last;
        next = nullptr;
        if (list->last) list->last->next = this;
        else list->first = this;
        list->last = this;
    }
    // The 16th instance fills slot 15 and triggers the draw at once; the handle stays in the list
    // for the final flush.
    if (batch_pending[level] >= batch_capacity[level]) flush(view, pass, level);
    return 1;
}

void ModelHandle::flush(View3D* view, uint32_t pass, int level) {
    if (level < 0) {
        for (int l = 0; l < levels; ++l) flush_level(view, pass, l);
        // Clears next, so code walking the list must read it before this call.
        leave_list();
        return;
    }
    if (level < levels) flush_level(view, pass, level);
}

void ModelHandle::flush_level(View3D* view, uint32_t pass, int level) {
    int pending = batch_pending[level];
    plane* batch = batch_meshes[level];
    batch_pending[level] = 0;
    if (pending == 0 || !batch) return;
    batch->owner_kind = plane::owner_actor;
    if (!is_static()) {
        // The batch's own frames are set aside while it borrows each instance's, with owns_frames
        // at 0 so that the borrowed ones are not taken for its property. Both must be put back
        // afterwards.
        TransformFrame* own_frames = batch->frames;
        uint8_t owned = batch->owns_frames;
        for (int i = 0; i < pending; ++i) {
            batch->owner = instances[level][i]->draw_owner();
            batch->frames = instance_frames[level][i];
            batch->owns_frames = 0;
            batch->draw(view, pass);
        }
        batch->frames = own_frames;
        batch->owns_frames = owned;
    } else {
        TransformFrame& frame = batch->get_frame(0);
        // Materials form the outer loop so that states are set once each: 2 materials and 16
        // instances make 2 full draw_group calls and 30 prepared ones. The prepared calls rely on
        // the states left by the call for instance 0.
        for (int32_t group = 0; group < batch->material_count(); ++group) {
            for (int i = 0; i < pending; ++i) {
                batch->owner = instances[level][i]->draw_owner();
                frame.local = instance_matrices[level * batch_size + i];
                // The matrix was written straight into local, so the frame has to be told that it
                // changed.
                frame.set_dirty();
                if (i == 0) batch->draw_group(view, pass, group, nullptr);
                else batch->draw_group_prepared(view, pass, group, 0);
            }
        }
    }
    batch->owner_kind = plane::owner_none;
    batch->owner = nullptr;
    for (int i = 0; i < pending; ++i) instances[level][i] = nullptr;
}

void ModelHandle::leave_list() {
    if (!batch_list) return;
    // At either end of the list there is no neighbour to relink, and the list's own first or last
    // pointer moves instead.
    if (previous) previous->next = next;
    else batch_list->first = next;
    if (next) next->previous = previous;
    else batch_list->last = previous;
    batch_list = nullptr;
    next = previous = nullptr;
}
