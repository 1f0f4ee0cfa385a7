/*
 * Parses texture-effect recipes, plain texts of label and value pairs, into fixed-size records and
 * hands the finished array to the renderer. The parser goes purely by position: labels are skipped
 * unread, so the order of the reads is the file format. Counts are checked against the record's
 * arrays before those are filled, and a bad count ends loading with a fatal error. Loading begins
 * by clearing the earlier records and closing the pack, so it can be repeated.
 */
#include "data/media/texture_effect_loader.h"

#include "data/script_input.h"
#include "engine/error_reporter.h"
#include "engine/text/text_reader.h"
#include "render3d/textures/texture_effect.h"

#include <cstdlib>
#include <cstring>
#include <memory>

TextureEffectLoader texture_effect_loader;

namespace {

struct Word {
    const char* word;
    uint32_t value;
};

// Operations and arguments share this one table, so a value can occur more than once, as 1 does
// for both disable and current. The search goes by word, and no word is repeated. Case matters.
const Word words[] = {
    {"disable", 1},
    {"arg1", 2},
    {"arg2", 3},
    {"modulate", 4},
    {"modulate2", 5},
    {"modulate4", 6},
    {"add", 7},
    {"addsigned", 8},
    {"addsigned2", 9},
    {"subtract", 10},
    {"addsmooth", 11},
    {"blenddiffusealpha", 12},
    {"blendtexturealpha", 13},
    {"blendfactoralpha", 14},
    {"blendtexturealphapm", 15},
    {"blendcurrentalpha", 16},
    {"premodulate", 17},
    {"modulatealpha_addcolor", 18},
    {"modulatecolor_addalpha", 19},
    {"modulateinvalpha_addcolor", 20},
    {"modulateinvcolor_addalpha", 21},
    {"bumpenvmap", 22},
    {"bumpenvmapluminance", 23},
    {"dotproduct3", 24},
    {"multiplyadd", 25},
    {"lerp", 26},
    {"force_dword", 0x7FFFFFFFu},
    {"current", 1},
    {"diffuse", 0},
    {"selectmask", 15},
    {"specular", 4},
    {"temp", 5},
    {"texture", 2},
    {"tfactor", 3},
    {"complement", 18},
    {"alphareplicate", 32},
};

// Each value follows one label, read and not checked.
struct Values {
    TextReader& reader;
    // Drops the label and returns the token after it. A null token becomes an empty string, which
    // the number readers turn into 0 and the word reader finds in no row.
    const char* next() {
        reader.read_token(1);
        const char* t = reader.read_token(1);
        return t ? t : "";
    }
    long integer() { return std::strtol(next(), nullptr, 10); }
    float decimal() { return std::strtof(next(), nullptr); }
    uint32_t word() { return texture_effect_word(next()); }
    // Exact match: "True" or "1" counts as false.
    bool is_true() { return std::strcmp(next(), "true") == 0; }
};

} // namespace

uint32_t texture_effect_word(const char* word) {
    for (const Word& w : words)
        if (std::strcmp(w.word, word) == 0) return w.value;
    return 0;
}

bool read_texture_effect(TextReader& reader, TextureEffect& effect, std::string* why) {
    Values in{reader};
    // The value must still be consumed, or each later read would take the pair before its own.
    in.integer(); // not used
    long passes = in.integer();
    copy_field(effect.name, sizeof effect.name, in.next());
    // Tested before the count is narrowed to 16 bits and before a variant is touched. A count of
    // -1 stops here with the reason "pass count -1"; the name has been filled in by then.
    if (passes < 0 || passes > TextureEffect::max_variants) {
        if (why) *why = "pass count " + std::to_string(passes);
        return false;
    }
    effect.variant_count = int16_t(passes);
    for (long p = 0; p < passes; ++p) {
        TextureEffectVariant& v = effect.variants[p];
        v.pass_values[0] = int16_t(in.integer());
        long stages = in.integer();
        v.pass_values[1] = int16_t(in.integer());
        v.pass_decimal = in.decimal();
        // The stage count stands between two stored values in the text, so it is held in a local
        // and tested here, before the stages are indexed. The reason numbers passes from 1, so p =
        // 0 is reported as pass 1.
        if (stages < 0 || stages > TextureEffectVariant::max_stages) {
            if (why) *why = "stage count " + std::to_string(stages) + " in pass " + std::to_string(p + 1);
            return false;
        }
        v.stage_count = int16_t(stages);
        for (long s = 0; s < stages; ++s) {
            TextureEffectStage& st = v.stages[s];
            // One read per statement keeps these in the order of the text. Swapping two lines
            // would swap their values without any error.
            st.alpha_arg1 = in.word();
            st.alpha_arg2 = in.word();
            st.alpha_op = in.word();
            st.colour_arg1 = in.word();
            st.colour_arg2 = in.word();
            st.colour_op = in.word();
            st.extra_word = in.word();
            st.frame_period_ms = in.decimal();
            st.frame_count = int32_t(uint32_t(in.integer()));
            copy_field(st.texture_name, sizeof st.texture_name, in.next());
            st.scroll_speed_u = in.decimal();
            st.address_u = in.is_true() ? 1 : 3;
            st.scroll_speed_v = in.decimal();
            st.address_v = in.is_true() ? 1 : 3;
            st.bump_env_map = in.is_true() ? 1 : 0;
            // These values are expected in the text only when the flag is true. Reading them for
            // another stage would swallow the pairs meant for the fields below.
            if (st.bump_env_map) {
                for (float& m : st.bump_matrix) m = in.decimal();
                st.luminance_scale = in.decimal();
                st.luminance_offset = in.decimal();
            }
            st.reflection = in.is_true() ? 1 : 0;
            st.projected = in.is_true() ? 1 : 0;
            st.offset_u = in.decimal();
            st.offset_v = in.decimal();
            st.scale_u = in.decimal();
            st.scale_v = in.decimal();
        }
    }
    return true;
}

void TextureEffectLoader::init() {
    deinit();
    pack.open("RESOURCE\\TEXTEFF.RES");
    pack_open = true;
    int n = pack_record_count(pack.count);
    if (n < 0) error_reporter.fatal("RESOURCE\\TEXTEFF.RES holds too many entries");
    // The array stays owned here until the last recipe is read; release then passes it on whole,
    // so the renderer does not receive a half-filled set.
    std::unique_ptr<TextureEffect[]> records(new TextureEffect[size_t(n)]);
    for (int i = 0; i < n; ++i) {
        uint32_t e = uint32_t(i + 1);
        const uint8_t* bytes = pack.load(e);
        TextReader reader;
        reader.open_buffer(bytes, bytes ? pack.entry_size(e) : 0);
        TextureEffect& effect = records[size_t(i)];
        effect.index = uint16_t(i + 1);
        std::string why;
        if (!read_texture_effect(reader, effect, &why)) {
            char entry[34];
            copy_field(entry, sizeof entry, pack.entry(e)->name);
            error_reporter.fatal("Texture effect %s: %s is beyond the record", entry, why.c_str());
        }
    }
    texture_effect_res.adopt(records.release(), int16_t(n));
}

void TextureEffectLoader::deinit() {
    texture_effect_res.clear();
    pack.close();
    pack_open = false;
}
