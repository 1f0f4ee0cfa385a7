#pragma once
// The folder and file helpers of the photo folders, over the game file system. Folder texts end with a
// backslash: file names are appended to them directly. A save's photos live in "PHOTO\" + the save's
// name; only folders strictly under "PHOTO\" are ever copied from, copied into or deleted whole.
#include <string>
#include <vector>

// Creates one folder: nonzero when it was made, 0 when it exists already or cannot be made.
int create_folder(const char* path);
// Copies one plain file over the target (replaced in one step): nonzero on success. A folder, a link
// or a missing source copies nothing.
int copy_file(const char* source, const char* target);
// Deletes one file: nonzero on success.
int delete_file(const char* path);
// Copies every plain file of the source folder matching the pattern ("*.*" when null) into the target
// folder. Folders and links are passed over; both folders must lie strictly under "PHOTO\".
void copy_folder(const char* source_folder, const char* target_folder, const char* pattern = nullptr);
// Deletes every plain file of the folder, then the folder itself when it is empty. Only a folder strictly
// under "PHOTO\" that is no link is touched; links inside it are passed over (never followed).
void delete_folder(const char* folder);

// The names of the plain files (no folder, no link) of folder + pattern ("*.*" when null), in listing
// order.
std::vector<std::string> plain_files(const char* folder, const char* pattern);

// Whether a folder text names a folder strictly under "PHOTO\" (not "PHOTO\" itself, no "." or "..").
bool is_photo_subfolder(const char* folder);

// The photo folder of a save: "PHOTO\" + the save's base name (no folder, no extension) reduced to the
// characters A-Z, a-z, 0-9, '_' and '-', + "\". False (out untouched) for a name holding a separator or
// a drive colon, a name with nothing left, and CURRENT and COLLECT (the current game's and the kept
// photos' folders).
bool save_photo_folder(const char* save_name, std::string& out);

// The photos of the current game travel with its saves. On saving: the save's photo folder is made
// anew as a copy of "PHOTO\CURRENT\". On loading: "PHOTO\CURRENT\" is made anew from the save's copy and
// current_photos loads it. On deleting a save: its photo folder goes. False when the name is refused.
bool store_save_photos(const char* save_name);
bool restore_save_photos(const char* save_name);
bool delete_save_photos(const char* save_name);
