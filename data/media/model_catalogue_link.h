#pragma once
// Lets the engine's models reach the model catalogue (model_res): look-ups by name, an entry's file and
// shadow models, and the entry's shared model. Installed while the catalogue is loaded.
void install_model_catalogue_link();
void remove_model_catalogue_link();
