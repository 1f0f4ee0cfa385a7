#pragma once
// Folder removal for the game file system (beside platform/fs.h, which every file reader includes).
namespace platform {

// Removes an empty folder (never a link to one); false when it holds anything or is no folder.
bool fs_remove_dir(const char* game_path);

} // namespace platform
