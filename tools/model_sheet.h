#pragma once
// Pictures of the models of a built game folder, drawn on the device through the game's own readers (mesh,
// bones, animation): one model at a time from a three-quarter view above its front, and a contact sheet of
// all of them, each picture labelled with its model's name.
//
// The caller owns the device: it is initialised on the GL backend, the game file system points at the game
// folder, and the texture manager and the bone names are initialised.
#include "tools/image_writer.h"

#include <memory>
#include <string>
#include <vector>

namespace tools {

// A model file of the game folder.
struct SheetModel {
    std::string folder; // game folder of the file, "MODEL\ITEM\" and the like
    std::string name;   // file name without extension
    bool skinned = false;
    std::string animation; // the ANIM file's name when not the model's own ("" for its own)
};

// Every model under MODEL/ of the game folder (a host path), by path: the static (.SMO) and skinned (.AM1)
// meshes, without the shadow meshes (MODEL/SHADOW/) and the detail levels (names with '#').
std::vector<SheetModel> game_models(const std::string& game_dir);

// One model read through the game's readers, posed and drawn.
class ModelShot {
public:
    ModelShot();
    ~ModelShot();
    ModelShot(const ModelShot&) = delete;
    ModelShot& operator=(const ModelShot&) = delete;

    // False when a file is missing or refused.
    bool load(const SheetModel& model);
    // A skinned model is posed in the middle of its WALK action, or of its first one.
    void pose_mid_action();
    int material_count() const;
    // The name of the texture a material shows ("" for none).
    std::string texture_name(int material) const;

    // Draws the model filling a square picture of size × size on a plain background (at most the device's
    // 800 × 600), lit by a sun over the viewer's shoulder. False when the device cannot draw.
    bool draw(uint32_t size, Picture& out);
    // Draws one material alone, framed on its own triangles (whatever else would stand before them), under
    // a white ambient light and no sun: each pixel shows its texel as the game lights a mesh. False when the
    // material has no triangles or the device cannot draw.
    bool draw_material(int material, uint32_t size, Picture& out);

    static constexpr uint32_t background = 0xFF30404C;

private:
    bool draw_framed(uint32_t size, Picture& out, int only_material, bool flat);

    struct Loaded;
    std::unique_ptr<Loaded> loaded;
};

// The contact sheet: every model of the list drawn into a cell of cell × cell, columns across, each with
// its name beneath. Models that fail to load show a red cell. False when no font face or no device.
bool contact_sheet(const std::vector<SheetModel>& models, uint32_t cell, uint32_t columns, Picture& out,
                   std::string& error);

// Model pictures: the interface's pictures of models (the adoption grid's portraits and the like), drawn at
// build time by `tw_content pictures <game dir> <list> <folder> <stamp>` once the models and their paints are
// in the game folder. Each entry of a list becomes three cards of size x size, "_" + name + "U" (plain),
// "O" (the mouse over it) and "D" (pressed), written as TGA into the folder; the texture manager finds them
// by bare name anywhere under TEXTURE/.
//
// A list is a content file <folder>/<X>.pictures (content/CMakeLists.txt runs the command on every such
// file, after the models and paints, with the game folder's <folder> as its folder). Its lines, ';' starting
// a comment:
//   size <pixels>                        the cards' side, 16 to 256; 70 unless given, before the pictures
//   picture <model> [<name>] [anim=<A>]  a model file of the game folder, as the game names it
//                                        ("MODEL\ANIMAL\zebra.AM1"); the name defaults to the file's;
//                                        anim: posed by the animation ANIM\<A>.AM2 (a model written from
//                                        another one, which has no animation of its own)
//   ground <name> <description>          a card of a tiling texture instead of a model: the texture
//                                        description (tools/texture_gen.h) at a path relative to the
//                                        list's folder, plain names joined by '/', shown at a third of
//                                        its scale (the ground thumbnails of the terrain pickers)
// Another content list adds its pictures by writing its own .pictures file in the folder its pictures belong
// in; the names must not repeat within a list.
struct PictureList {
    struct Entry {
        SheetModel model;
        std::string name;   // the cards are "_" + name + "U", "O", "D"
        std::string ground; // a ground entry's description path ("" for a model)
    };
    uint32_t size = 70;
    std::string source_folder; // the host folder of the list, which ground paths start from
    std::vector<Entry> entries;
};

// Reads a list; false with the line's number and fault in error.
bool parse_picture_list(const std::string& text, PictureList& out, std::string& error);

enum class CardState { up, over, down };
// A card of size x size from a square shot of a whole multiple of that size (each card pixel averages its
// block): the shot's plain background (ModelShot::background) becomes the card's shaded ground, and the
// state's border frames it (up dark, over light, down gold and thicker). An empty card (ground and border)
// for a shot of another size.
Picture picture_card(const Picture& shot, uint32_t size, CardState state);
// The letter of the state in the card's name: "U", "O", "D".
const char* card_letter(CardState state);

// A square shot of side × side cut from a tiling picture at its top left corner, repeating it where the
// picture is smaller: a ground card's shot.
Picture ground_shot(const Picture& tile, uint32_t side);

// Draws every entry of the list (a model shot at three times the card's size, reduced) and writes its three
// cards into the host folder; needs the started device (start_sheet_device). False, naming the model, when a
// model cannot be read or drawn, or a file cannot be written.
bool write_model_pictures(const PictureList& list, const std::string& folder, std::string& error);

// Sets up what the drawing needs: the GL device (its video settings from a scratch folder), the game file
// system on the game folder, the texture manager and the bone names. Headless: SDL's offscreen video and
// Mesa's software GL. stop() undoes it.
bool start_sheet_device(const std::string& game_dir, std::string& error);
void stop_sheet_device();

} // namespace tools
