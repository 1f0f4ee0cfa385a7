/*
 * Gives the empty catalogue's answers: lookups find nothing and no actor gains morphs until a
 * derived catalogue overrides them.
 */
#include "render3d/mesh/model_catalogue.h"

int32_t ModelCatalogue::find_model(const char*, int) const { return 0; }
bool ModelCatalogue::entry(int32_t, ModelEntry&) const { return false; }
ModelHandle* ModelCatalogue::get_model(int32_t) { return nullptr; }
AnimTemplate* ModelCatalogue::group_template(uint32_t) { return nullptr; }
void ModelCatalogue::add_model_morphs(Actor&, const char*) {}
