#include "data/model_catalogue_link.h"

#include "data/model_res.h"
#include "render3d/model_catalogue.h"

namespace {

class ModelResCatalogue : public ModelCatalogue {
public:
    int32_t find_model(const char* name, int kind) const override { return model_res.find_model(name, kind); }
    bool entry(int32_t index, ModelEntry& out) const override {
        const ModelInfo* m = model_res.get(index);
        if (!m) return false;
        out.folder = "MODEL\\";
        out.name = m->name;
        out.animated = m->kind == 1;
        out.simple_shadow = 0;
        out.detail_shadow = 0;
        return true;
    }
    ModelHandle* get_model(int32_t index) override {
        ModelInfo* m = model_res.get(index);
        return m ? m->get_model() : nullptr;
    }
};

ModelResCatalogue link;

} // namespace

void install_model_catalogue_link() { install_model_catalogue(&link); }
void remove_model_catalogue_link() { install_model_catalogue(nullptr); }
