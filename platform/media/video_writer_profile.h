#pragma once
// Video encoding profiles: the UTF-16 text of a ".prx" profile file turned into the settings the media
// writer encodes with. The profile names the codec, the picture size, the frame rate and the bit rate:
//
//   <profile name="..." description="...">
//     <streamconfig majortype="video" streamnumber="1" bitrate="600000">
//       <videoformat codec="WMV2" width="320" height="240" framerate="30"/>
//     </streamconfig>
//   </profile>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct MediaProfile {
    std::string codec;  // "WMV2"
    uint32_t width = 0; // output picture size in pixels (even)
    uint32_t height = 0;
    uint32_t frame_rate = 0; // frames a second
    uint32_t bit_rate = 0;   // bits a second
};

// Reads a profile from its file bytes (UTF-16 little-endian, an optional byte-order mark, ending at the
// first zero character or the end). False, with the reason, when the text is not a profile with one
// video stream of a codec the writer offers and sizes and rates it can encode.
bool load_profile_by_data(const uint8_t* data, size_t size, MediaProfile& out, std::string& error);

} // namespace platform
