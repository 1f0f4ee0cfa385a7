#pragma once
// A picture read from one exact file of the game folder (a player's design thumbnail), never looked up by
// name through the texture folders.
class Texture;

// A 2D texture of the file with one reference and no name, so that no name search finds it; null for a
// missing or unreadable file or without a device. Released through texture_manager.
Texture* load_texture_file(const char* game_path);
