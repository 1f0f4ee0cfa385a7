/*
 * Adapter that answers the render3d side's model questions from model_res and its animation group
 * questions from animation_res. It keeps no state: a single static object is handed over by
 * pointer on install, and null is handed over on removal.
 */
#include "data/media/model_catalogue_link.h"

#include "data/living/animation_res.h"
#include "data/media/model_res.h"
#include "render3d/mesh/model_catalogue.h"
#include "render3d/scene/actor.h"

namespace {

class ModelResCatalogue : public ModelCatalogue {
public:
    int32_t find_model(const char* name, int kind) const override { return model_res.find_model(name, kind); }
    bool entry(int32_t index, ModelEntry& out) const override {
        const ModelInfo* m = model_res.get(index);
        if (!m) return false;
        out.folder = m->folder.empty() ? "MODEL\\" : m->folder;
        out.name = m->name;
        out.animated = m->kind == 1;
        out.simple_shadow = m->simple_shadow;
        out.detail_shadow = m->detail_shadow;
        return true;
    }
    ModelHandle* get_model(int32_t index) override {
        ModelInfo* m = model_res.get(index);
        return m ? m->get_model() : nullptr;
    }
    AnimTemplate* group_template(uint32_t group) override {
        // The range is checked while the number is still unsigned, so a huge group such as
        // 0xFFFFFFFF gives null instead of turning into a negative int.
        return group <= 32767 ? animation_res.group_template(static_cast<int>(group)) : nullptr;
    }
    // The record of that name, animated or static, made its morphs with its engine model.
    void add_model_morphs(Actor& actor, const char* model_name) override {
        // An animated record wins over a static one of the same name. When neither exists k is 0,
        // for which get returns null.
        uint16_t k = model_res.find_model(model_name, 1);
        if (!k) k = model_res.find_model(model_name, 0);
        const ModelInfo* m = model_res.get(k);
        if (!m) return;
        // The morph objects exist only after the record's get_model has run; before that, their
        // pointers are null and nothing is added.
        for (const ModelMorph& mm : m->morphs)
            if (mm.morph) actor.add_morph(*mm.morph);
    }
};

ModelResCatalogue catalogue_link;

} // namespace

void install_model_catalogue_link() { install_model_catalogue(&catalogue_link); }
void remove_model_catalogue_link() { install_model_catalogue(nullptr); }
