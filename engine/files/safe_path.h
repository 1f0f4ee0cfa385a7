#pragma once
// Game paths that come from data ("MUSIC\\MAINMENU.WMA"): every component is joined through the file
// system's safe join, so an absolute path, a drive, "." or ".." is refused and the path stays inside the
// game folder.
#include <string>

bool safe_game_path(std::string& out, const char* path);
