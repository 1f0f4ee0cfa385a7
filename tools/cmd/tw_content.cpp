// Builds the game's binary data from the readable sources in content/:
//   tw_content dbf <source.dbf.txt> <table>               a DBF table from its text source
//   tw_content pack <short|long> <pack> <entry file>...    a pack; "X.dbf.txt" files become table X,
//                                                          "X.wav.txt" files the synthesised sound X
//   tw_content music <source.music.txt> <file>             a music track synthesised and encoded
//   tw_content palette <source.pal.txt> <file>             the standard palette from its text source
//   tw_content image <output> <source>...                  a DDS, TGA or BMP file (by the output's extension)
//                                                          from a PNG or a texture description (.tex); six
//                                                          sources make a cube DDS
//   tw_content texture <description> <output.png>          the PNG a texture description draws
//   tw_content frame <output> <source.series> <n>          picture n of a series described once (.series)
//   tw_content sky <source.sky> <cube.DDS> <face>...      the sky's cube map and its six face pictures (TGA)
//                                                          from one sky description
//   tw_content utf16 <source.utf16.txt> <file>             UTF-16 text (a video profile) from UTF-8
//   tw_content cursors <source.cur.txt> <table> <images>   the cursor shape table and its images
//   tw_content model <source.mdl.txt> <game dir> <dir/X.SMO|dir/X.AM1>
//                                                          a model and the files it makes (content/README.md)
//   tw_content paints <game dir> <stamp> <source.mdl.txt>...
//                                                          the paints the models show, as
//                                                          TEXTURE/PAINT/<paint>.DDS, then the stamp file
//   tw_content font <source.font> <file> [<texture>]      a bitmap font: a grid texture, or a .FIN table
//                                                          and its texture
//   tw_content sheet <game dir> <out.png> [<cell> [<columns>]]
//                                                          every model of a built game folder drawn on
//                                                          (software) GL into one labelled contact sheet
//   tw_content pictures <game dir> <list.pictures> <folder> <stamp>
//                                                          the pictures of models a list names, drawn on
//                                                          (software) GL as "_<name>U/O/D" cards into the
//                                                          folder, then the stamp file (tools/model_sheet.h)
//   tw_content zoomap <source.zoo.txt> <file> [<ANAME.dbf.txt>]
//                                                          a zoo map (the newest version) from its description;
//                                                          its animals' names looked up in the name table
//   tw_content atlas <source.atlas> <page> <table.dbf.txt>  an atlas page of pictures and the source of its
//                                                          sprite table (tools/atlas_packer.h)
//   tw_content web <source.web.txt> <folder>               the web album's decoration pictures (GIF and
//                                                          JPEG) into the folder (tools/web_images.h)
// A table that a catalogue declares (ITEM, ITEMTYPE, ...) must have exactly the declared columns.
#include "data/catalogue_tables.h"
#include "data/living/model_species_res.h"
#include "tools/atlas_packer.h"
#include "tools/cursor_writer.h"
#include "tools/dbf_writer.h"
#include "tools/font_gen.h"
#include "tools/image_writer.h"
#include "tools/model_compiler.h"
#include "tools/model_sheet.h"
#include "tools/pack_writer.h"
#include "tools/palette_writer.h"
#include "tools/sky_gen.h"
#include "tools/sound_synth.h"
#include "tools/texture_gen.h"
#include "tools/utf16_writer.h"
#include "tools/web_images.h"
#include "tools/zoo_map_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int fail(const std::string& what) {
    std::fprintf(stderr, "tw_content: %s\n", what.c_str());
    return 1;
}

bool declared_columns(const std::string& table, std::vector<tools::DbfField>& fields) {
    std::vector<ColumnField> declared;
    if (!catalogue_table_fields(table.c_str(), declared)) return false;
    fields.clear();
    for (const ColumnField& c : declared) fields.push_back({c.name, c.type, c.width, c.decimals});
    return true;
}

int usage() {
    return fail(
        "usage: tw_content dbf <source> <table> | tw_content pack <short|long> <pack> <entry file>... | "
        "tw_content palette <source> <file> | tw_content image <output> <source>... | "
        "tw_content frame <output> <source> <n> | tw_content sky <source> <cube> <face>... | tw_content "
        "texture <description> <output.png> | "
        "tw_content utf16 <source> <file> | tw_content music <source> <file> | "
        "tw_content cursors <source> <table> <images> | tw_content model <source> <game dir> <dir/X.SMO|.AM1> | "
        "tw_content paints <game dir> <stamp> <source>... | "
        "tw_content font <source> <file> [<texture>] | tw_content sheet <game dir> <out.png> [<cell> [<columns>]] | "
        "tw_content pictures <game dir> <list> <folder> <stamp> | "
        "tw_content zoomap <source> <file> [<names>] | tw_content atlas <source> <page> <table.dbf.txt>");
}

bool ends_with(const std::string& text, const char* end) {
    size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// A picture from a PNG or a description (whose format and levels then apply).
bool read_source(const std::string& path, tools::TextureDescription& out, std::string& error) {
    std::string bytes;
    if (!tools::read_host_file(path, bytes, error)) return false;
    if (ends_with(path, ".tex") || ends_with(path, ".art")) {
        if (!tools::generate_texture(bytes, out, error)) {
            error = path + ": " + error;
            return false;
        }
        return true;
    }
    if (!tools::read_png(bytes, out.picture, error)) {
        error = path + ": " + error;
        return false;
    }
    out.format = out.picture.has_alpha() ? tools::DdsFormat::dxt5 : tools::DdsFormat::dxt1;
    out.levels = 0;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    tools::set_declared_tables(declared_columns);
    std::string error;
    if (std::strcmp(argv[1], "dbf") == 0) {
        if (argc != 4) return usage();
        std::string source, image;
        if (!tools::read_host_file(argv[2], source, error)) return fail(error);
        std::string table = std::filesystem::path(argv[3]).filename().string();
        if (!tools::dbf_from_source(source, image, error, table)) return fail(std::string(argv[2]) + ": " + error);
        if (!tools::write_host_file(argv[3], image, error)) return fail(error);
        return 0;
    }
    if (std::strcmp(argv[1], "pack") == 0) {
        if (argc < 4) return usage();
        tools::PackKind kind;
        if (std::strcmp(argv[2], "short") == 0) kind = tools::PackKind::short_names;
        else if (std::strcmp(argv[2], "long") == 0) kind = tools::PackKind::long_names;
        else return usage();
        std::vector<tools::PackEntryData> entries;
        for (int i = 4; i < argc; ++i) {
            tools::PackEntryData e;
            if (!tools::pack_entry_from_file(argv[i], e, error)) return fail(error);
            entries.push_back(e);
        }
        // Byte order of the names: the same pack whatever order the files were listed in.
        std::sort(entries.begin(), entries.end(),
                  [](const tools::PackEntryData& a, const tools::PackEntryData& b) { return a.name < b.name; });
        for (size_t i = 1; i < entries.size(); ++i) {
            if (entries[i].name == entries[i - 1].name) return fail("two entries named " + entries[i].name);
        }
        std::string image;
        if (!tools::build_pack(entries, kind, image, error)) return fail(std::string(argv[3]) + ": " + error);
        if (!tools::write_host_file(argv[3], image, error)) return fail(error);
        return 0;
    }
    if (std::strcmp(argv[1], "atlas") == 0) {
        if (argc != 5) return usage();
        std::string bytes, image;
        tools::AtlasDescription atlas;
        if (!tools::read_host_file(argv[2], bytes, error)) return fail(error);
        if (!tools::parse_atlas(bytes, atlas, error)) return fail(std::string(argv[2]) + ": " + error);
        std::filesystem::path folder = std::filesystem::path(argv[2]).parent_path();
        std::vector<tools::TextureDescription> pictures(atlas.sources.size());
        for (size_t i = 0; i < atlas.sources.size(); ++i)
            if (!read_source((folder / atlas.sources[i]).string(), pictures[i], error)) return fail(error);
        tools::Picture page;
        std::vector<tools::AtlasSprite> sprites;
        if (!tools::pack_description(atlas, pictures, page, sprites, error))
            return fail(std::string(argv[2]) + ": " + error);
        if (!tools::image_file_for(argv[3], {page}, atlas.format, atlas.levels, image, error))
            return fail(std::string(argv[3]) + ": " + error);
        if (!tools::write_host_file(argv[3], image, error)) return fail(error);
        std::string texture = std::filesystem::path(argv[3]).stem().string();
        if (!tools::write_host_file(argv[4], tools::sprite_table_source(texture, sprites), error)) return fail(error);
        return 0;
    }
    if (std::strcmp(argv[1], "palette") == 0) {
        if (argc != 4) return usage();
        std::string source, image;
        if (!tools::read_host_file(argv[2], source, error)) return fail(error);
        if (!tools::palette_from_source(source, image, error)) return fail(std::string(argv[2]) + ": " + error);
        if (!tools::write_host_file(argv[3], image, error)) return fail(error);
        return 0;
    }
    if (std::strcmp(argv[1], "image") == 0) {
        if (argc != 4 && argc != 9) return usage();
        std::vector<tools::Picture> faces;
        tools::TextureDescription first;
        for (int i = 3; i < argc; ++i) {
            tools::TextureDescription source;
            if (!read_source(argv[i], source, error)) return fail(error);
            if (i == 3) first = source;
            faces.push_back(source.picture);
        }
        std::string image;
        if (!tools::image_file_for(argv[2], faces, first.format, first.levels, image, error))
            return fail(std::string(argv[2]) + ": " + error);
        if (!tools::write_host_file(argv[2], image, error)) return fail(error);
        return 0;
    }
    if (std::strcmp(argv[1], "frame") == 0) {
        if (argc != 5) return usage();
        std::string bytes, image;
        if (!tools::read_host_file(argv[3], bytes, error)) return fail(error);
        tools::TextureDescription source;
        if (!tools::generate_texture(bytes + "\nframe " + argv[4] + "\n", source, error))
            return fail(std::string(argv[3]) + ": " + error);
        if (!tools::image_file_for(argv[2], {source.picture}, source.format, source.levels, image, error))
            return fail(std::string(argv[2]) + ": " + error);
        if (!tools::write_host_file(argv[2], image, error)) return fail(error);
        return 0;
    }
    if (std::strcmp(argv[1], "sky") == 0) {
        if (argc != 10) return usage();
        std::string bytes, image;
        tools::SkyDescription sky;
        if (!tools::read_host_file(argv[2], bytes, error)) return fail(error);
        if (!tools::generate_sky(bytes, sky, error)) return fail(std::string(argv[2]) + ": " + error);
        if (!tools::image_file_for(argv[3], tools::sky_cube_pictures(sky.colour, sky.size), sky.format, 0, image,
                                   error))
            return fail(std::string(argv[3]) + ": " + error);
        if (!tools::write_host_file(argv[3], image, error)) return fail(error);
        std::vector<tools::Picture> faces = tools::sky_face_pictures(sky.colour, sky.size);
        for (int f = 0; f < 6; ++f) {
            if (!tools::image_file_for(argv[4 + f], {faces[size_t(f)]}, sky.format, 0, image, error))
                return fail(std::string(argv[4 + f]) + ": " + error);
            if (!tools::write_host_file(argv[4 + f], image, error)) return fail(error);
        }
        return 0;
    }
    if (std::strcmp(argv[1], "texture") == 0) {
        if (argc != 4) return usage();
        tools::TextureDescription source;
        if (!read_source(argv[2], source, error)) return fail(error);
        if (!tools::write_host_file(argv[3], tools::png_file(source.picture), error)) return fail(error);
        return 0;
    }
    if (std::strcmp(argv[1], "web") == 0) {
        if (argc != 4) return usage();
        std::string source;
        std::vector<tools::WebImage> images;
        if (!tools::read_host_file(argv[2], source, error)) return fail(error);
        if (!tools::web_images_from_source(source, images, error)) return fail(std::string(argv[2]) + ": " + error);
        for (const tools::WebImage& image : images) {
            const std::string path = std::string(argv[3]) + "/" + image.name;
            const bool gif = image.name.size() > 4 && image.name.compare(image.name.size() - 4, 4, ".gif") == 0;
            if (gif ? !tools::write_host_file(path, tools::gif_file(image.picture), error)
                    : !tools::jpeg_file(image.picture, path, error))
                return fail(error);
        }
        return 0;
    }
    if (std::strcmp(argv[1], "utf16") == 0) {
        if (argc != 4) return usage();
        std::string source, image;
        if (!tools::read_host_file(argv[2], source, error)) return fail(error);
        if (!tools::utf16_from_source(source, image, error)) return fail(std::string(argv[2]) + ": " + error);
        if (!tools::write_host_file(argv[3], image, error)) return fail(error);
        return 0;
    }
    if (std::strcmp(argv[1], "music") == 0) {
        if (argc != 4) return usage();
        std::string source;
        tools::SynthAudio audio;
        if (!tools::read_host_file(argv[2], source, error)) return fail(error);
        if (!tools::synth_music(source, audio, error)) return fail(std::string(argv[2]) + ": " + error);
        if (!tools::write_music_file(argv[3], audio, error)) return fail(std::string(argv[3]) + ": " + error);
        return 0;
    }
    if (std::strcmp(argv[1], "cursors") == 0) {
        if (argc != 5) return usage();
        std::string source, table, images;
        if (!tools::read_host_file(argv[2], source, error)) return fail(error);
        if (!tools::cursors_from_source(source, table, images, error)) return fail(std::string(argv[2]) + ": " + error);
        if (!tools::write_host_file(argv[3], table, error) || !tools::write_host_file(argv[4], images, error))
            return fail(error);
        return 0;
    }
    if (std::strcmp(argv[1], "model") == 0) {
        if (argc != 5) return usage();
        std::string source;
        if (!tools::read_host_file(argv[2], source, error)) return fail(error);
        if (!tools::write_model_files(source, argv[3], argv[4], error))
            return fail(std::string(argv[2]) + ": " + error);
        return 0;
    }
    if (std::strcmp(argv[1], "paints") == 0) {
        if (argc < 4) return usage();
        std::vector<std::string> names;
        for (int i = 4; i < argc; ++i) {
            std::string source, lower = argv[i];
            for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
            tools::CompiledModel model;
            if (!tools::read_host_file(argv[i], source, error) ||
                !tools::compile_model(source, ends_with(lower, ".am1.mdl.txt"), model, error))
                return fail(std::string(argv[i]) + ": " + error);
            for (const std::string& name : tools::model_paints(model))
                if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
        for (const std::string& name : names) {
            tools::TextureDescription paint;
            std::string image, path = std::string(argv[2]) + "/TEXTURE/PAINT/" + name + ".DDS";
            if (!tools::generate_paint(name, paint, error) ||
                !tools::image_file_for(path, {paint.picture}, paint.format, paint.levels, image, error) ||
                !tools::write_host_file(path, image, error))
                return fail(error);
        }
        if (!tools::write_host_file(argv[3], std::to_string(names.size()) + " paints\n", error)) return fail(error);
        return 0;
    }
    if (std::strcmp(argv[1], "sheet") == 0) {
        if (argc < 4 || argc > 6) return usage();
        long cell = argc > 4 ? std::strtol(argv[4], nullptr, 10) : 192;
        long columns = argc > 5 ? std::strtol(argv[5], nullptr, 10) : 10;
        if (cell < 32 || cell > 512 || columns < 1 || columns > 64)
            return fail("the cell is 32 to 512, columns 1 to 64");
        std::string game = std::filesystem::absolute(argv[2]).string();
        std::vector<tools::SheetModel> models = tools::game_models(game);
        if (models.empty()) return fail(game + ": no models under MODEL/");
        if (!tools::start_sheet_device(game, error)) return fail(error);
        tools::Picture sheet;
        bool ok = tools::contact_sheet(models, uint32_t(cell), uint32_t(columns), sheet, error);
        tools::stop_sheet_device();
        if (!ok) return fail(error);
        if (!tools::write_host_file(argv[3], tools::png_file(sheet), error)) return fail(error);
        std::printf("%zu models drawn into %s\n", models.size(), argv[3]);
        return 0;
    }
    if (std::strcmp(argv[1], "pictures") == 0) {
        if (argc != 6) return usage();
        std::string text;
        tools::PictureList list;
        if (!tools::read_host_file(argv[3], text, error)) return fail(error);
        if (!tools::parse_picture_list(text, list, error)) return fail(std::string(argv[3]) + ": " + error);
        list.source_folder = std::filesystem::absolute(argv[3]).parent_path().string();
        std::error_code ec;
        std::filesystem::create_directories(argv[4], ec);
        if (!tools::start_sheet_device(std::filesystem::absolute(argv[2]).string(), error)) return fail(error);
        // The rare animals' models are written from their kin's at start-up: made here the same way, so that
        // a list can name them.
        ModelSpeciesRes::create_rare_models();
        const bool ok = tools::write_model_pictures(list, std::filesystem::absolute(argv[4]).string(), error);
        tools::stop_sheet_device();
        if (!ok) return fail(std::string(argv[3]) + ": " + error);
        if (!tools::write_host_file(argv[5], std::to_string(list.entries.size()) + " pictures\n", error))
            return fail(error);
        return 0;
    }
    if (std::strcmp(argv[1], "zoomap") == 0) {
        if (argc != 4 && argc != 5) return usage();
        std::string source, names;
        tools::ZooMapSource map;
        if (!tools::read_host_file(argv[2], source, error)) return fail(error);
        if (!tools::parse_zoo_map(source, map, error)) return fail(std::string(argv[2]) + ": " + error);
        if (argc == 5 && (!tools::read_host_file(argv[4], names, error) ||
                          !tools::read_animal_name_table(names, map.animal_names, error)))
            return fail(std::string(argv[4]) + ": " + error);
        const std::vector<uint8_t> bytes = tools::write_zoo_map(map, zoo_map::last_version);
        if (!tools::write_host_file(argv[3], std::string(bytes.begin(), bytes.end()), error)) return fail(error);
        return 0;
    }
    if (std::strcmp(argv[1], "font") == 0) {
        if (argc != 4 && argc != 5) return usage();
        std::string source;
        tools::FontDescription description;
        tools::GeneratedFont font;
        if (!tools::read_host_file(argv[2], source, error)) return fail(error);
        if (!tools::parse_font_description(source, description, error) ||
            !tools::generate_font(description, tools::default_face_folder(), font, error))
            return fail(std::string(argv[2]) + ": " + error);
        std::string texture = tools::tga_file(font.picture, 32);
        if (description.grid) {
            if (argc != 4) return fail(std::string(argv[2]) + ": a grid font makes one texture");
            if (!tools::write_host_file(argv[3], texture, error)) return fail(error);
            return 0;
        }
        if (argc != 5) return fail(std::string(argv[2]) + ": a table font makes a .FIN file and its texture");
        std::string name = std::filesystem::path(argv[3]).stem().string();
        if (!tools::write_host_file(argv[3], tools::fin_file(font, description, name), error) ||
            !tools::write_host_file(argv[4], texture, error))
            return fail(error);
        return 0;
    }
    return usage();
}
