/*
 * Connects the model and animation catalogues to their users, and disconnects them in the reverse
 * order.
 */
#include "data/data_install.h"

#include "data/living/animation_res.h"
#include "data/media/model_catalogue_link.h"

void install_data() {
    install_model_catalogue_link();
    install_animation_names(&animation_res);
}

void uninstall_data() {
    install_animation_names(nullptr);
    remove_model_catalogue_link();
}
