#pragma once
// Catalogue entries whose engine models are meshes made in code: one model in the model catalogue, and the
// one grass set that plants it on terrain 1.
#include "data/media/model_res.h"
#include "data/park/dynamic_grass_res.h"
#include "data/park/terrain_res.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/plane.h"

#include <cstring>

namespace test {

// The model catalogue holds one model, number 1, of that name and kind (0 static, 1 animated), whose
// engine model owns the mesh; the sphere is centre and radius.
inline void install_mesh_model(const char* name, uint8_t kind, plane* mesh, const float sphere[4]) {
    model_res.init_records(1);
    ModelInfo& m = model_res.records[0];
    m.index = 1;
    std::strcpy(m.name, name);
    m.kind = kind;
    (kind == 1 ? model_res.animated_count : model_res.static_count) = 1;
    m.engine_model = new ModelHandle;
    m.engine_model->create_from_mesh(mesh, sphere);
}

// Grass set 1, "MEADOW", plants `quantity` copies of model 1 a block, randomly turned, wearing `texture`
// (empty: the model's own); terrain 1 grows it and the other terrains up to `terrains` grow none.
inline void install_meadow_grass(int8_t quantity, const char* texture = "", int terrains = 1) {
    GrassSet set;
    std::strcpy(set.name, "MEADOW");
    set.index = 1;
    GrassModel m;
    m.model = 1;
    m.min_quantity = m.max_quantity = quantity;
    m.direction = -1;
    std::strcpy(m.texture, texture);
    set.models.push_back(m);
    dynamic_grass_res.sets.push_back(set);
    dynamic_grass_res.count = 1;
    terrain_res.terrains.resize(static_cast<size_t>(terrains));
    terrain_res.terrains[0].grass_set = 1;
}

} // namespace test
