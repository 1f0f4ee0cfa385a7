/*
 * Turns host files into pack entries and lays entries out as one pack image. The file name's
 * suffix decides whether pack_entry_from_file converts a text source into a table, sound, exhibit
 * or thumbnail, or takes the bytes as they are. build_pack then joins the entries into a count, a
 * directory of fixed-size records and the data, in the order given. The two host file helpers work
 * on whole files as byte strings, and failures come back as false with a message.
 */
#include "tools/pack_writer.h"

#include "tools/dbf_writer.h"
#include "tools/exhibit_writer.h"
#include "tools/sound_synth.h"
#include "tools/web_images.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tools {

namespace {

// Lowest byte first, whatever the host's byte order: 0x01020304 is appended as 04 03 02 01.
void put_u32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 255);
}

const char dbf_suffix[] = ".dbf.txt";
const char wav_suffix[] = ".wav.txt";
const char exhibit_suffix[] = ".xbt.txt";
const char thumbnail_suffix[] = ".thumb.txt";

// n is the suffix length without its terminating zero, hence the sizeof - 1 at the calls. The name
// has to be longer than the suffix, so cutting the suffix off leaves at least one character.
bool ends_with(const std::string& s, const char* suffix, size_t n) {
    return s.size() > n && s.compare(s.size() - n, n, suffix) == 0;
}

} // namespace

// Offsets count from the start of the image, so the first one skips the count and the whole
// directory. With short names and two entries of 5 and 7 bytes, the header takes 2 + 13 * 3 = 41
// bytes, the entries start at 41 and 46, and the closing record holds 53.
bool build_pack(const std::vector<PackEntryData>& entries, PackKind kind, std::string& image, std::string& error) {
    const bool long_names = kind == PackKind::long_names;
    // One byte of each field is kept for a terminating zero, which leaves 33 or 8 characters for
    // the name.
    const size_t name_size = long_names ? 34 : 9;
    const uint64_t count_bytes = long_names ? 4 : 2;
    if (!long_names && entries.size() > 32767) {
        error = "a pack with 8-character names holds at most 32767 entries";
        return false;
    }
    // Kept in 64 bits so that passing the 32-bit limit shows up in the check below instead of
    // wrapping. The + 1 makes room for the closing record.
    uint64_t offset = count_bytes + (name_size + 4) * (entries.size() + 1);
    std::string directory, data;
    for (const PackEntryData& e : entries) {
        if (e.name.empty() || e.name.size() > name_size - 1 || e.name.find('\0') != std::string::npos) {
            error = "entry name \"" + e.name + "\" must have 1 to " + std::to_string(name_size - 1) + " characters";
            return false;
        }
        std::string name = e.name;
        name.resize(name_size, '\0');
        directory += name;
        put_u32(directory, static_cast<uint32_t>(offset));
        offset += e.bytes.size();
        data += e.bytes;
        // Tested after adding the entry's size, so the next record's offset, or the closing one's,
        // is known to fit in 32 bits.
        if (offset > 0xFFFFFFFFull) {
            error = "pack larger than 4 GB";
            return false;
        }
    }
    // The closing record has an empty name and the offset of the end of the data. No record stores
    // a length, so the last entry's size follows from this offset just as the others follow from
    // their successor's.
    directory.append(name_size, '\0');
    put_u32(directory, static_cast<uint32_t>(offset));

    // The caller's image is first touched here, after every check has passed.
    image.clear();
    uint32_t n = static_cast<uint32_t>(entries.size());
    image += static_cast<char>(n & 255);
    image += static_cast<char>((n >> 8) & 255);
    if (long_names) {
        image += static_cast<char>((n >> 16) & 255);
        image += static_cast<char>((n >> 24) & 255);
    }
    image += directory;
    image += data;
    return true;
}

// Writes to a sibling ".tmp" file and renames it over the target, so the target is not rewritten
// in place. Missing parent folders are created; if that fails, the error surfaces when the
// temporary file cannot be written.
bool write_host_file(const std::string& host_path, const std::string& bytes, std::string& error) {
    std::filesystem::path target(host_path);
    std::error_code ec;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::filesystem::path temp = target;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    // The block above has closed the stream by now, which matters on platforms that refuse to
    // rename an open file.
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        error = "cannot replace " + target.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool read_host_file(const std::string& host_path, std::string& bytes, std::string& error) {
    std::ifstream in(host_path, std::ios::binary);
    if (!in) {
        error = "cannot read " + host_path;
        return false;
    }
    std::ostringstream s;
    // An empty file inserts nothing and sets the string stream's fail bit, but str() still returns
    // an empty string and the read counts as a success.
    s << in.rdbuf();
    bytes = s.str();
    return true;
}

namespace {

// A design's thumbnail as JPEG bytes; the source names the design's source relative to its own folder.
bool exhibit_thumbnail_entry(const std::string& host_path, const std::string& source, std::string& jpeg,
                             std::string& error) {
    // Only the first two words count: "design lion.txt" in a source under a/b reads a/b/lion.txt.
    std::istringstream words(source);
    std::string key, design;
    words >> key >> design;
    const std::filesystem::path design_path = std::filesystem::path(host_path).parent_path() / design;
    std::string design_source;
    Picture picture;
    if (key != "design" || design.empty()) {
        error = host_path + ": the thumbnail names no design";
        return false;
    }
    if (!read_host_file(design_path.string(), design_source, error)) return false;
    if (!exhibit_thumbnail(design_source, picture, error)) {
        error = design_path.string() + ": " + error;
        return false;
    }
    // jpeg_file writes to a path, so the picture goes through a scratch file beside the source and
    // is read back. The file is removed whether or not both steps worked.
    const std::string scratch = host_path + ".jpg.tmp";
    const bool ok = jpeg_file(picture, scratch, error) && read_host_file(scratch, jpeg, error);
    std::filesystem::remove(scratch);
    return ok;
}

} // namespace

// The entry's name is the file name without its source suffix, so "animals.dbf.txt" becomes
// "animals". It is set before the conversion, so a failed call can leave the name changed.
bool pack_entry_from_file(const std::string& host_path, PackEntryData& entry, std::string& error) {
    std::string file_name = std::filesystem::path(host_path).filename().string();
    std::string bytes;
    if (!read_host_file(host_path, bytes, error)) return false;
    const size_t suffix = sizeof dbf_suffix - 1;
    if (file_name.size() > suffix && file_name.compare(file_name.size() - suffix, suffix, dbf_suffix) == 0) {
        entry.name = file_name.substr(0, file_name.size() - suffix);
        if (!dbf_from_source(bytes, entry.bytes, error, entry.name)) {
            error = host_path + ": " + error;
            return false;
        }
        return true;
    }
    if (ends_with(file_name, wav_suffix, sizeof wav_suffix - 1)) {
        entry.name = file_name.substr(0, file_name.size() - (sizeof wav_suffix - 1));
        SynthAudio audio;
        if (!synth_sound(bytes, audio, error)) {
            error = host_path + ": " + error;
            return false;
        }
        entry.bytes = wav_image(audio);
        return true;
    }
    if (ends_with(file_name, exhibit_suffix, sizeof exhibit_suffix - 1)) {
        entry.name = file_name.substr(0, file_name.size() - (sizeof exhibit_suffix - 1));
        if (!exhibit_from_source(bytes, entry.bytes, error)) {
            error = host_path + ": " + error;
            return false;
        }
        return true;
    }
    if (ends_with(file_name, thumbnail_suffix, sizeof thumbnail_suffix - 1)) {
        entry.name = file_name.substr(0, file_name.size() - (sizeof thumbnail_suffix - 1));
        return exhibit_thumbnail_entry(host_path, bytes, entry.bytes, error);
    }
    // With no known suffix the name keeps its extension; its length is not checked until
    // build_pack.
    entry.name = file_name;
    entry.bytes = bytes;
    return true;
}

} // namespace tools
