/*
 * Renders game models off screen and arranges the results as a labelled contact sheet or as small
 * cards in three states. start_sheet_device must succeed before a model is loaded or drawn,
 * because it sets up the program-wide device, texture manager and file system root;
 * stop_sheet_device undoes this. A model goes from a SheetModel, found by scanning the MODEL
 * folder or parsed from a picture list, through load, pose_mid_action and draw to a Picture. That
 * picture is copied into a sheet cell, or shrunk onto cards that are written as TGA files. Ground
 * entries skip the model steps and repeat a generated texture instead.
 */
#include "tools/model_sheet.h"

#include "engine/files/file.h"
#include "engine/misc.h"
#include "platform/d3d/d3d9.h"
#include "platform/fs.h"
#include "render3d/camera.h"
#include "render3d/mesh/anim_template.h"
#include "render3d/mesh/bone_name_res.h"
#include "render3d/mesh/bone_table.h"
#include "render3d/mesh/skin_data.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/d3d_values.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/surface.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"
#include "tools/font_gen.h"
#include "tools/pack_writer.h"
#include "tools/texture_gen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <strings.h>

namespace tools {

namespace {

constexpr float pi = 3.14159265f;

// Only text is raised to capitals before the comparison, so end must be passed in capitals:
// "zebra.am1" matches ".AM1", but nothing matches ".am1".
bool has_suffix(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i]) return false;
    return true;
}

} // namespace

std::vector<SheetModel> game_models(const std::string& game_dir) {
    namespace fs = std::filesystem;
    std::vector<SheetModel> out;
    fs::path root = fs::path(game_dir) / "MODEL";
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return out;
    for (fs::recursive_directory_iterator it(root, ec), end; it != end; it.increment(ec)) {
        if (ec || !it->is_regular_file()) continue;
        std::string file = it->path().filename().string();
        bool smo = has_suffix(file, ".SMO"), am1 = has_suffix(file, ".AM1");
        if ((!smo && !am1) || file.find('#') != std::string::npos) continue;
        std::string folder = "MODEL\\";
        // A file directly in MODEL has the relative path ".", which must add nothing to the
        // folder.
        for (const fs::path& part : it->path().parent_path().lexically_relative(root))
            if (part != ".") folder += part.string() + "\\";
        std::string upper = folder;
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        if (upper == "MODEL\\SHADOW\\") continue;
        out.push_back({folder, file.substr(0, file.size() - 4), am1, {}});
    }
    // Directory iteration has no fixed order; sorting by folder, then name, gives the same sheet
    // layout on each run.
    std::sort(out.begin(), out.end(), [](const SheetModel& a, const SheetModel& b) {
        return a.folder != b.folder ? a.folder < b.folder : a.name < b.name;
    });
    return out;
}

// Everything one model needs, kept together because the pieces depend on each other: the bone
// table's parents are linked between the mesh's frames, and the skin deforms that same mesh. Mesh
// and skin are released explicitly before the members themselves are destroyed.
struct ModelShot::Loaded {
    std::unique_ptr<plane> mesh = std::make_unique<plane>(VERTEX_STANDARD, 0);
    SkinData skin;
    BoneTable bones;
    AnimTemplate animation;
    bool skinned = false;

    ~Loaded() {
        mesh->free_all();
        skin.deinit();
    }
};

ModelShot::ModelShot() = default;
ModelShot::~ModelShot() = default;

// Reads the mesh, then for a skinned model its bones and animation, all from the current file
// system root. The previous model is dropped at the start, so after a false return there is no
// usable model and the caller must not go on to pose or draw.
bool ModelShot::load(const SheetModel& model) {
    loaded = std::make_unique<Loaded>();
    Loaded& l = *loaded;
    l.skinned = model.skinned;
    std::string base = model.folder + model.name;
    // A missing file is a refusal here, not the reader's fatal error.
    const std::string mesh_name = base + (model.skinned ? ".AM1" : ".SMO");
    if (!Misc::file_exists(mesh_name.c_str())) return false;
    MemFile file;
    if (!file.open(mesh_name.c_str(), 0)) return false;
    int32_t read = model.skinned ? l.mesh->read_skinned_mesh_file(file, l.skin, false) : l.mesh->read_mesh_file(file);
    file.close();
    if (read != 1) return false;
    if (!model.skinned) return true;
    MemFile bone_file;
    const std::string bone_name = base + ".AM3";
    if (!Misc::file_exists(bone_name.c_str()) || !bone_file.open(bone_name.c_str(), 0) || !l.bones.read_am3(bone_file))
        return false;
    bone_file.close();
    // Bones and mesh frames are matched by index in the loop below, so their counts have to agree.
    if (l.bones.bone_count != l.mesh->frame_count) return false;
    for (int32_t b = 0; b < l.bones.bone_count; ++b)
        if (l.bones.parent(b) >= 0) l.mesh->get_frame(b).set_parent(&l.mesh->get_frame(l.bones.parent(b)));
    // An entry may borrow another model's animation by name; otherwise the file named like the
    // model is used. A missing file is accepted, but one that exists and fails to load is a
    // refusal.
    const std::string& animation = model.animation.empty() ? model.name : model.animation;
    if (!Misc::file_exists(("ANIM\\" + animation + ".AM2").c_str())) return true; // bones at rest
    if (!l.animation.load("ANIM\\", animation.c_str())) return false;
    l.skin.deform(*l.mesh);
    return true;
}

// Poses the model halfway through its WALK action, or through its first action when it has none;
// if several are called WALK the last is taken. Does nothing for unskinned models or those without
// actions.
void ModelShot::pose_mid_action() {
    if (!loaded || !loaded->skinned || loaded->animation.actions.empty()) return;
    const AnimTemplate& a = loaded->animation;
    // Action numbers passed to apply count from 1, while the vector counts from 0.
    uint16_t chosen = 1;
    for (size_t i = 0; i < a.actions.size(); ++i)
        if (std::string(a.actions[i].name) == "WALK") chosen = uint16_t(i + 1);
    const AnimAction& act = a.actions[size_t(chosen - 1)];
    // The time passed is half the action's length, not a position in the whole animation: an
    // action from 10 to 30 gives 10. The deform that follows carries the new bone pose over to the
    // vertices, which draw_framed measures.
    a.apply(*loaded->mesh, chosen, (act.end - act.start) * 0.5f, true);
    loaded->skin.deform(*loaded->mesh);
}

int ModelShot::material_count() const { return loaded ? loaded->mesh->material_count() : 0; }

// Gives "" for a material number out of range as well as for a material with no texture in its
// first slot.
std::string ModelShot::texture_name(int material) const {
    if (!loaded || material < 0 || material >= material_count()) return "";
    const Texture* t = loaded->mesh->materials[size_t(material)].textures[0];
    return t ? t->name : "";
}

bool ModelShot::draw(uint32_t size, Picture& out) { return draw_framed(size, out, -1, false); }

// Draws one material's triangles alone, framed to fill the picture and evenly lit, so that its
// colours appear without shading.
bool ModelShot::draw_material(int material, uint32_t size, Picture& out) {
    return material >= 0 && material < material_count() && draw_framed(size, out, material, true);
}

// Frames the chosen triangles with an orthographic camera, draws them to the back buffer and
// copies the middle square into out. only_material -1 means the whole model; flat replaces the sun
// with full ambient light. Returns false when nothing is loaded, there is no device, no triangle
// qualifies or the target is smaller than size.
bool ModelShot::draw_framed(uint32_t size, Picture& out, int only_material, bool flat) {
    using namespace d3d;
    if (!loaded || !device_object.device) return false;
    plane& mesh = *loaded->mesh;
    // The bounds of the posed vertices (of the material's triangles), for the camera to frame.
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    uint32_t stride = 0;
    auto* base = static_cast<uint8_t*>(mesh.get_vertices(&stride));
    const uint16_t* triangles = mesh.get_triangles();
    const uint16_t* groups = mesh.get_triangle_materials();
    bool any = false;
    // The bounds are taken through the triangles rather than straight from the vertex array, so
    // vertices no drawn triangle uses cannot widen the frame. If one material is asked for and the
    // mesh has no material list, nothing qualifies.
    for (int32_t t = 0; t < mesh.get_triangle_count(); ++t) {
        if (only_material >= 0 && (!groups || groups[t] != only_material)) continue;
        for (int k = 0; k < 3; ++k) {
            uint16_t i = triangles[3 * t + k];
            if (i >= mesh.get_vertex_count()) continue;
            // Vertices are stepped by the stride the mesh reports, as their size depends on its
            // vertex format; the position is read through the BaseVertex at the front of each.
            Vec3 p = reinterpret_cast<BaseVertex*>(base + size_t(i) * stride)->position;
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            any = true;
        }
    }
    if (!any) return false;
    Vec3 centre = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
    // The box's diagonal is the longest extent it can show from any direction, so the model fits
    // whatever the camera angle; 1.05 leaves a small margin. A box of 30 by 40 by 0 has diagonal
    // 50 and span 52.5.
    float span =
        std::sqrt((hi.x - lo.x) * (hi.x - lo.x) + (hi.y - lo.y) * (hi.y - lo.y) + (hi.z - lo.z) * (hi.z - lo.z)) *
        1.05f;
    // A model shrunk to a single point would otherwise give a camera scale of zero.
    span = std::max(span, 0.01f);

    Surface screen, depth;
    screen.attach(device_object.back_buffer);
    depth.attach(device_object.depth_surface);
    View3D view;
    view.init();
    // The whole target, the model in its middle: the picture is the square about the middle.
    D3DSURFACE_DESC desc{};
    if (FAILED(device_object.back_buffer->GetDesc(&desc)) || desc.Width < size || desc.Height < size) return false;
    view.set_viewport(&screen, &depth, 0, 0, int32_t(desc.Width) - 1, int32_t(desc.Height) - 1);
    // With span 50 the eye is 110 away and the far plane at 220, while the model reaches less than
    // 25 to either side of its centre, so neither plane cuts it.
    float distance = span * 2.0f + 10.0f; // the eye stands clear of the model, the planes hold it all
    view.set_clip_planes(0.1f, distance * 2.0f, distance * 2.0f);
    Camera camera;
    camera.mode = Camera::orthographic;
    camera.centre = centre;
    camera.yaw = pi / 2 + 0.55f; // from the front (-y), a little to the right (+x)
    camera.pitch = 0.45f;
    camera.distance = distance;
    // Model units per pixel. The viewport is the whole target, so dividing by size rather than by
    // the target's width makes the span fill just the middle square: span 50 at size 100 gives
    // 0.5.
    camera.ortho_scale = span / float(size);
    view.set_camera(camera);
    view.update_matrices();
    IDirect3DDevice9* d = device_object.device;
    D3DMATRIX m = to_d3d(view.device_view_matrix());
    d->SetTransform(D3DTS_VIEW, &m);
    m = to_d3d(view.device_projection);
    d->SetTransform(D3DTS_PROJECTION, &m);
    d->SetRenderState(D3DRS_AMBIENT, flat ? 0xFFFFFFFF : 0xFF707070);
    D3DLIGHT9 sun{};
    sun.Type = D3DLIGHT_DIRECTIONAL;
    sun.Diffuse = {0.75f, 0.75f, 0.75f, 1.0f};
    sun.Direction = {-0.3f, 0.5f, -0.8f};
    d->SetLight(0, &sun);
    d->LightEnable(0, flat ? 0 : 1);
    // Clearing to this fixed colour matters later: picture_card recognises it as empty space and
    // puts the card's ground there.
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0);
    d->BeginScene();
    for (uint32_t pass : {1u, 2u}) {
        if (only_material < 0) mesh.draw(nullptr, pass);
        else if (only_material < mesh.material_count()) mesh.draw_group(nullptr, pass, only_material, nullptr);
    }
    d->EndScene();
    view.deinit();
    screen.deinit();
    depth.deinit();

    // The render target cannot be read directly here, so it is copied to a system memory surface,
    // which GetRenderTargetData requires to have the same size and format. GetRenderTarget adds a
    // reference, hence the Release at the end.
    IDirect3DSurface9* target = nullptr;
    if (FAILED(d->GetRenderTarget(0, &target))) return false;
    IDirect3DSurface9* copy = nullptr;
    bool ok = SUCCEEDED(
        d->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr));
    if (ok) ok = SUCCEEDED(d->GetRenderTargetData(target, copy));
    D3DLOCKED_RECT locked{};
    if (ok) ok = SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY));
    if (ok) {
        out.width = out.height = size;
        out.argb.assign(size_t(size) * size, 0);
        // Cuts the square out of the middle of the target: 800 by 600 with size 300 starts at left
        // 250, top 150.
        uint32_t left = (desc.Width - size) / 2, top = (desc.Height - size) / 2;
        for (uint32_t y = 0; y < size; ++y) {
            // Rows are stepped by the pitch, which may be larger than the width times 4.
            const auto* row = static_cast<const uint8_t*>(locked.pBits) + size_t(top + y) * uint32_t(locked.Pitch);
            for (uint32_t x = 0; x < size; ++x) {
                const uint8_t* p = row + size_t(left + x) * 4;
                // The bytes lie in memory as blue, green, red; the fourth is ignored and the
                // picture made opaque.
                out.at(x, y) = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            }
        }
        copy->UnlockRect();
    }
    if (copy) copy->Release();
    target->Release();
    return ok;
}

// Lays the models out row by row, each in a square of cell pixels with its name below. A model
// that cannot be loaded or drawn gets a dark red cell and a reddish name, and the sheet goes on; a
// font failure or a missing device ends it with an error.
bool contact_sheet(const std::vector<SheetModel>& models, uint32_t cell, uint32_t columns, Picture& out,
                   std::string& error) {
    FontDescription face;
    face.face = "DejaVuSans.ttf";
    face.size = 13;
    face.first = 32;
    face.last = 126;
    GeneratedFont font;
    if (!generate_font(face, default_face_folder(), font, error)) return false;
    const uint32_t label = 20;
    columns = std::max(1u, columns);
    // Rounds up so that a part-filled last row is counted: 7 models in 3 columns give (7 + 2) / 3
    // = 3 rows.
    uint32_t rows = uint32_t(models.size() + columns - 1) / columns;
    out.width = columns * cell;
    out.height = std::max(1u, rows) * (cell + label);
    out.argb.assign(size_t(out.width) * out.height, 0xFF182028u);
    for (size_t i = 0; i < models.size(); ++i) {
        uint32_t x0 = uint32_t(i % columns) * cell, y0 = uint32_t(i / columns) * (cell + label);
        Picture shot;
        ModelShot model;
        bool drawn = model.load(models[i]);
        if (drawn) {
            model.pose_mid_action();
            drawn = model.draw(cell, shot);
        }
        if (!drawn) {
            // Without a device every cell would fail alike, so this is reported once instead of
            // returning a sheet of red cells.
            if (!device_object.device) {
                error = "no device to draw on";
                return false;
            }
            shot.width = shot.height = cell;
            shot.argb.assign(size_t(cell) * cell, 0xFF802020u);
        }
        for (uint32_t y = 0; y < cell; ++y)
            for (uint32_t x = 0; x < cell; ++x) out.at(x0 + x, y0 + y) = shot.at(x, y);
        // A thin frame between the cells.
        for (uint32_t k = 0; k < cell; ++k) out.at(x0 + k, y0) = out.at(x0, y0 + k) = 0xFF101418u;
        draw_text(out, font, models[i].name, int(x0) + 4, int(y0 + cell) + 3, drawn ? 0xF0F0F0u : 0xFF8080u);
    }
    return true;
}

namespace {

// Kept from start_sheet_device to stop_sheet_device: the scratch folder to delete, the file system
// root to restore, and whether the managers were set up.
std::string sheet_scratch;
std::string sheet_old_root;
bool sheet_started = false;

} // namespace

// The order matters: the root points at the scratch folder while the device starts, and moves to
// the game folder before the managers are set up and models are read. Call stop_sheet_device after
// a successful start.
bool start_sheet_device(const std::string& game_dir, std::string& error) {
    // Variables the user has already set keep their values.
    for (const char* name : {"SDL_VIDEODRIVER", "LIBGL_ALWAYS_SOFTWARE", "TW_HEADLESS"})
        if (!std::getenv(name)) ::setenv(name, std::string(name) == "SDL_VIDEODRIVER" ? "offscreen" : "1", 1);
    // The device reads its video settings from the folder the file system points at: a scratch one.
    std::string scratch = (std::filesystem::temp_directory_path() / "tw_sheet-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the string itself, so scratch holds the real folder name
    // afterwards.
    if (!::mkdtemp(scratch.data())) {
        error = "cannot make a scratch folder";
        return false;
    }
    sheet_scratch = scratch;
    // Four 32-bit values, lowest byte first, then a single byte 1, 17 bytes in all; 800 is written
    // as the hex bytes 20 03 00 00.
    std::string video;
    for (uint32_t v : {800u, 600u, 32u, 60u})
        for (int i = 0; i < 4; ++i) video += char(uint8_t(v >> (8 * i)));
    video += char(1);
    if (!write_host_file(scratch + "/VIDEO.DAT", video, error)) return false;
    sheet_old_root = platform::fs_root();
    platform::fs_set_root(scratch);
    d3d::set_backend(d3d::Backend::gl);
    if (!device_object.init()) {
        error = "no OpenGL device";
        // sheet_started is still false here, so the cleanup skips the managers that were never set
        // up.
        stop_sheet_device();
        return false;
    }
    platform::fs_set_root(game_dir);
    texture_manager.init();
    bone_name_res.init(bone_name_seeds, bone_name_seed_count);
    sheet_started = true;
    return true;
}

// Takes things down in reverse order: the managers while the device still exists, then the device,
// then the backend and the root. The scratch folder is deleted last, and a failure to delete it is
// ignored.
void stop_sheet_device() {
    if (sheet_started) {
        bone_name_res.deinit();
        texture_manager.deinit();
    }
    sheet_started = false;
    device_object.deinit();
    d3d::set_backend(d3d::Backend::null);
    platform::fs_set_root(sheet_old_root);
    std::error_code ec;
    if (!sheet_scratch.empty()) std::filesystem::remove_all(sheet_scratch, ec);
    sheet_scratch.clear();
}

} // namespace tools

namespace tools {

namespace {

// Stripping '\r' lets lists with Windows line ends parse the same; a line of blanks alone becomes
// empty.
std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

// Letters, digits, '_' and '-', short enough for a texture name with its prefix and state letter.
bool picture_name_ok(const std::string& name) {
    if (name.empty() || name.size() > 30) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

// "../TERRAIN/Grass.DDS.tex": plain names (or "..") joined by '/', a texture description file.
bool ground_path_ok(const std::string& path) {
    // The suffix test comes first because it also rejects an empty path, on which front() would be
    // invalid.
    if (!has_suffix(path, ".TEX") || path.front() == '/') return false;
    size_t start = 0;
    // Checks each part between slashes; the last one ends at the end of the text. "a//b.tex" is
    // refused for its empty middle part.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part != ".." && (part.empty() || part == "." || part.find('\\') != std::string::npos ||
                             std::any_of(part.begin(), part.end(), [](char c) {
                                 return !std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' &&
                                        c != '.';
                             })))
            return false;
        start = end + 1;
    }
    return true;
}

// "MODEL\ANIMAL\zebra.AM1": folders under MODEL\ of plain names, a .SMO or .AM1 file.
bool model_path(const std::string& path, SheetModel& out) {
    size_t cut = path.rfind('\\');
    if (cut == std::string::npos) return false;
    std::string folder = path.substr(0, cut + 1), file = path.substr(cut + 1);
    std::string upper = folder;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    // The folder still ends in its backslash, so "MODEL\" alone passes while "MODELS\" does not.
    if (upper.rfind("MODEL\\", 0) != 0) return false;
    size_t start = 0;
    for (size_t end = folder.find('\\'); end != std::string::npos; start = end + 1, end = folder.find('\\', start)) {
        const std::string part = folder.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || !picture_name_ok(part)) return false;
    }
    const bool smo = has_suffix(file, ".SMO"), am1 = has_suffix(file, ".AM1");
    if (!smo && !am1) return false;
    const std::string stem = file.substr(0, file.size() - 4);
    if (!picture_name_ok(stem)) return false;
    out = {folder, stem, am1, {}};
    return true;
}

// Blends each colour channel from a (t = 0) to b (t = 1) and makes the result opaque. t must stay
// within 0 to 1, since a channel outside 0 to 255 would spill into its neighbours. 0x5E to 0x2C at
// 0.5 is 94 - 25 = 69, or 0x45.
uint32_t mix(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        const float ca = float((a >> shift) & 0xFF), cb = float((b >> shift) & 0xFF);
        out |= uint32_t(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

// The colours of a card in one state: the ground fades from top to bottom, and inner is the
// one-pixel line just inside the border.
struct CardLook {
    uint32_t ground_top, ground_bottom, border, inner;
    uint32_t width; // of the border
};

CardLook card_look(CardState state) {
    switch (state) {
    case CardState::over: return {0xFF7FA6B8u, 0xFF3E6072u, 0xFFF2F8FFu, 0xFFB8D4E2u, 2};
    case CardState::down: return {0xFF6A8C7Au, 0xFF34503Eu, 0xFFF0B428u, 0xFF8A6410u, 3};
    default: return {0xFF5E8294u, 0xFF2C4654u, 0xFF16222Au, 0xFF86A8B8u, 1};
    }
}

} // namespace

// Reads one command per line: size, picture or ground, with ';' starting a comment. Blank lines
// are skipped but still counted, so the number in an error matches the text. It stops at the first
// fault, when out may already hold the earlier entries.
bool parse_picture_list(const std::string& text, PictureList& out, std::string& error) {
    out = PictureList();
    size_t start = 0;
    int number = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (size_t c = line.find(';'); c != std::string::npos) line.resize(c);
        line = trimmed(line);
        if (line.empty()) continue;
        const std::vector<std::string> w = words_of(line);
        // Always returns false, so a branch can set the error and leave in a single return.
        auto fault = [&](const std::string& what) {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        if (w[0] == "size") {
            if (w.size() != 2) return fault("size takes one number");
            char* rest = nullptr;
            const long v = std::strtol(w[1].c_str(), &rest, 10);
            // A leftover character refuses input such as "64px"; a number too large for long is
            // clamped by strtol and then fails the range check.
            if (*rest || v < 16 || v > 256) return fault("the size is 16 to 256");
            if (!out.entries.empty()) return fault("the size comes before the pictures");
            out.size = uint32_t(v);
        } else if (w[0] == "picture") {
            // Works on a copy so that a closing anim= word can be taken off first, leaving one or
            // two words after "picture". "picture MODEL\ANIMAL\zebra.AM1 anim=run" is named zebra
            // after its model and posed from ANIM\run.AM2.
            std::vector<std::string> words = w;
            std::string animation;
            if (words.size() >= 3 && words.back().rfind("anim=", 0) == 0) {
                animation = words.back().substr(5);
                words.pop_back();
                if (!picture_name_ok(animation)) return fault("\"" + animation + "\" is no animation name");
            }
            if (words.size() < 2 || words.size() > 3)
                return fault("picture takes a model, an optional name and an optional anim=");
            PictureList::Entry e;
            if (!model_path(words[1], e.model)) return fault("\"" + words[1] + "\" is no model file under MODEL\\");
            e.model.animation = animation;
            e.name = words.size() == 3 ? words[2] : e.model.name;
            if (!picture_name_ok(e.name)) return fault("\"" + e.name + "\" is no picture name");
            // Names become file names, so they are compared without regard to case: Zebra and
            // zebra would collide on a file system that ignores it.
            for (const PictureList::Entry& other : out.entries)
                if (strcasecmp(other.name.c_str(), e.name.c_str()) == 0) return fault("\"" + e.name + "\" twice");
            out.entries.push_back(e);
        } else if (w[0] == "ground") {
            if (w.size() != 3) return fault("ground takes a name and a texture description");
            PictureList::Entry e;
            e.name = w[1];
            e.ground = w[2];
            if (!picture_name_ok(e.name)) return fault("\"" + e.name + "\" is no picture name");
            if (!ground_path_ok(e.ground))
                return fault("\"" + e.ground + "\" is no texture description below the list");
            for (const PictureList::Entry& other : out.entries)
                if (strcasecmp(other.name.c_str(), e.name.c_str()) == 0) return fault("\"" + e.name + "\" twice");
            out.entries.push_back(e);
        } else {
            return fault("unknown word \"" + w[0] + "\"");
        }
    }
    if (out.entries.empty()) {
        error = "no pictures";
        return false;
    }
    return true;
}

const char* card_letter(CardState state) {
    return state == CardState::over ? "O" : state == CardState::down ? "D" : "U";
}

// Shrinks a square shot onto a card by averaging blocks of k by k pixels, then draws the border
// over it. The shot's side must be a whole multiple of size: 192 onto 64 averages 3 by 3 pixels.
// Any other shape gives a card with the ground and border alone.
Picture picture_card(const Picture& shot, uint32_t size, CardState state) {
    const CardLook look = card_look(state);
    Picture card;
    card.width = card.height = size;
    card.argb.resize(size_t(size) * size);
    const bool fits = size && shot.width == shot.height && shot.width % size == 0 && shot.width >= size;
    const uint32_t k = fits ? shot.width / size : 1;
    for (uint32_t y = 0; y < size; ++y) {
        const uint32_t ground = mix(look.ground_top, look.ground_bottom, size > 1 ? float(y) / float(size - 1) : 0.0f);
        for (uint32_t x = 0; x < size; ++x) {
            if (!fits) {
                card.at(x, y) = ground;
                continue;
            }
            float sum[3] = {0, 0, 0};
            for (uint32_t by = 0; by < k; ++by)
                for (uint32_t bx = 0; bx < k; ++bx) {
                    uint32_t p = shot.at(x * k + bx, y * k + by);
                    // Backdrop pixels turn into the ground colour before the averaging, so the
                    // model's edges blend into the card without a fringe of the backdrop.
                    if ((p | 0xFF000000u) == ModelShot::background) p = ground;
                    sum[0] += float((p >> 16) & 0xFF), sum[1] += float((p >> 8) & 0xFF), sum[2] += float(p & 0xFF);
                }
            const float n = float(k * k);
            card.at(x, y) = 0xFF000000u | uint32_t(std::lround(sum[0] / n)) << 16 |
                            uint32_t(std::lround(sum[1] / n)) << 8 | uint32_t(std::lround(sum[2] / n));
        }
    }
    // The border, then one inner line of the state's second colour.
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            // Distance to the nearest side, 0 on the outermost pixels. With a border width of 2,
            // distances 0 and 1 are border and 2 is the inner line.
            const uint32_t edge = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
            if (edge < look.width) card.at(x, y) = look.border;
            else if (edge == look.width) card.at(x, y) = look.inner;
        }
    return card;
}

// Repeats the tile at one texel per pixel over a square of the given side: a 64 pixel tile fills
// 192 with three repeats each way. An empty tile, or one with too few pixels, leaves pure
// backdrop, which becomes a plain card.
Picture ground_shot(const Picture& tile, uint32_t side) {
    Picture shot;
    shot.width = shot.height = side;
    shot.argb.assign(size_t(side) * side, ModelShot::background);
    if (tile.width == 0 || tile.height == 0 || tile.argb.size() < size_t(tile.width) * tile.height) return shot;
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            uint32_t p = tile.at(x % tile.width, y % tile.height) | 0xFF000000u;
            // The ground is drawn whole: a texel of the backdrop's colour is moved off it by one step.
            if (p == ModelShot::background) p ^= 1u;
            shot.at(x, y) = p;
        }
    return shot;
}

// Writes three cards per entry and stops at the first failure, leaving the files already written.
// Model entries need the sheet device to be running; ground entries are generated without it.
bool write_model_pictures(const PictureList& list, const std::string& folder, std::string& error) {
    // Three times the card's size, so that picture_card averages nine samples per pixel and
    // smooths the edges.
    const uint32_t shot_size = list.size * 3;
    for (const PictureList::Entry& e : list.entries) {
        Picture picture;
        if (!e.ground.empty()) {
            const std::string path = list.source_folder + "/" + e.ground;
            std::string text;
            TextureDescription tile;
            if (!read_host_file(path, text, error) || !generate_texture(text, tile, error)) {
                error = e.ground + ": " + error;
                return false;
            }
            picture = ground_shot(tile.picture, shot_size);
        } else {
            ModelShot shot;
            if (!shot.load(e.model)) {
                error = e.model.folder + e.model.name + ": cannot be read";
                return false;
            }
            shot.pose_mid_action();
            if (!shot.draw(shot_size, picture)) {
                error = e.model.folder + e.model.name + ": cannot be drawn";
                return false;
            }
        }
        for (CardState state : {CardState::up, CardState::over, CardState::down}) {
            // The state's letter ends the name: zebra gives _zebraU.TGA, _zebraO.TGA and
            // _zebraD.TGA.
            const std::string path = folder + "/_" + e.name + card_letter(state) + ".TGA";
            if (!write_host_file(path, tga_file(picture_card(picture, list.size, state), 32), error)) return false;
        }
    }
    return true;
}

} // namespace tools
