/*
 * Lets the renderer reach the model and animation catalogues through its own ModelCatalogue
 * interface. Each call is forwarded to model_res or animation_res, and one static object serves as
 * the link from installation until removal.
 */
#include "data/model_catalogue_link.h"

#include "data/animation_res.h"
#include "data/model_res.h"
#include "render3d/model_catalogue.h"

namespace {

class ModelResCatalogue : public ModelCatalogue {
public:
    int32_t find_model(const char* name, int kind) const override { return model_res.find_model(name, kind); }
    bool entry(int32_t index, ModelEntry& out) const override {
        const ModelInfo* m = model_res.get(index);
        // A bad index leaves `out` untouched, so the caller must test the result first.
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
        // The range is tested while the group is still unsigned, so 40000 gives null.
        return group <= 32767 ? animation_res.group_template(static_cast<int>(group)) : nullptr;
    }
};

ModelResCatalogue link;

} // namespace

void install_model_catalogue_link() { install_model_catalogue(&link); }
void remove_model_catalogue_link() { install_model_catalogue(nullptr); }
