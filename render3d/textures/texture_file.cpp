/*
 * Turns one exact picture file into a manager-owned 2D texture, checking the file and the device
 * before any wrapper is made, so a failure leaves nothing behind.
 */
#include "render3d/textures/texture_file.h"

#include "platform/d3d/d3dx9_image.h"
#include "platform/fs.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"

Texture* load_texture_file(const char* game_path) {
    platform::FindEntry entry;
    if (!game_path || !game_path[0] || !platform::fs_stat(game_path, entry) || entry.is_dir) return nullptr;
    d3d::IDirect3DDevice9* device = device_object.device;
    if (!device) return nullptr;
    d3d::IDirect3DTexture9* t = nullptr;
    if (d3d::FAILED(d3d::D3DXCreateTextureFromFileA(device, game_path, &t)) || !t) return nullptr;
    Texture2D* texture = texture_manager.new_texture2d();
    texture->attach_device(t, Texture::kind_2d);
    // attach_device took its own references; the one from creation goes here.
    t->Release();
    return texture;
}
