#pragma once
// The texture names of the merged fence and tank-wall mesh and of the merged train-track mesh (the meshes
// themselves are ZooDrawing's: build_fence_mesh, draw_train_track and their resets).
#include <cstdint>

struct ItemInfo;

// Names hold up to 32 characters and the terminating zero.
constexpr int park_mesh_name_size = 33;

// A fence or wall piece's texture: the record's name up to its last '_' and "I"; with a user texture u > 0
// the u-th alternative name of the record named with 'P' after that '_', its letter there turned into 'I'.
// A user texture past the alternatives, or a 'P' record that does not exist, falls back to the own "_I".
void fence_texture_name(const ItemInfo& info, int user_texture, char out[park_mesh_name_size]);
// A station's track texture: its model name with everything after the last '_' replaced by "TRACK"; a name
// without '_' is kept as it is.
void track_texture_name(const char* model_name, char out[park_mesh_name_size]);
