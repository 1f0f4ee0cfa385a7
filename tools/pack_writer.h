#pragma once
// Writes the game's packs of named entries: ResourcePack files (names of up to 8 characters, u16 count)
// and LongNamePack files (up to 33 characters, u32 count), entries in the order given.
#include <string>
#include <vector>

namespace tools {

struct PackEntryData {
    std::string name;
    std::string bytes;
};

enum class PackKind { short_names, long_names };

// False, with the reason, when a name is empty or too long or there are too many entries.
bool build_pack(const std::vector<PackEntryData>& entries, PackKind kind, std::string& image, std::string& error);

// Writes a whole file through a temporary file renamed over the target (host path).
bool write_host_file(const std::string& host_path, const std::string& bytes, std::string& error);
bool read_host_file(const std::string& host_path, std::string& bytes, std::string& error);

// The pack entry a content file stands for: "X.dbf.txt" is the DBF table X built from its source; any
// "X.wav.txt" is the WAV sound X synthesised from its description (tools/sound_synth.h); any other file is
// an entry under its own name holding its bytes.
bool pack_entry_from_file(const std::string& host_path, PackEntryData& entry, std::string& error);

} // namespace tools
