#pragma once
// What the facility panels share: textures held by name until the panel is taken down, and an animal's
// picture loaded afresh for each draw.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class Texture;
class UAnimal;

/// Each held texture is one reference of the texture manager, released by release_held_textures.
using HeldTextures = std::vector<std::pair<std::string, Texture*>>;

// Loads each named texture not yet held.
void hold_textures(HeldTextures& held, std::initializer_list<const char*> names);
void release_held_textures(HeldTextures& held);
// The previous picture released, the animal's picture ("_" + its model name + "U") loaded; null when it
// has none.
Texture* load_animal_picture(Texture*& picture, const UAnimal& animal);
// The corner of a w x h box centred on the current screen.
void centred_corner(int32_t w, int32_t h, int32_t& x, int32_t& y);
