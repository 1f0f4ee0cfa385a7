#pragma once
// Encodes PCM audio into a file in Windows Media Audio 2 inside an ASF container (the music format the
// game plays), through FFmpeg.
#include <cstdint>
#include <string>

namespace platform {

// samples: interleaved 16-bit PCM, frames × channels values. False, with the reason, on any failure.
bool encode_wma_file(const std::string& host_path, const int16_t* samples, uint64_t frames, int channels, int rate,
                     int bit_rate, std::string& error);

} // namespace platform
