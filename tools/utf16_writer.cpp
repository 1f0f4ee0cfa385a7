/*
 * Converts UTF-8 text to UTF-16 with a byte-order mark and CR LF line ends. The main loop takes
 * one code point at a time from the decoder, which checks it and moves the position on, then
 * writes one or two 16-bit units. The caller's image changes only after the whole source has
 * decoded, so a failure leaves it as it was.
 */
#include "tools/utf16_writer.h"

#include "platform/byte_stream.h"

#include <cstdint>
#include <vector>

namespace tools {

namespace {

// One code point from UTF-8 at `at`; false for a malformed, overlong or surrogate sequence.
bool decode(const std::string& s, size_t& at, uint32_t& cp) {
    const uint8_t lead = uint8_t(s[at]);
    int extra = lead < 0x80             ? 0
                : (lead & 0xE0) == 0xC0 ? 1
                : (lead & 0xF0) == 0xE0 ? 2
                : (lead & 0xF8) == 0xF0 ? 3
                                        : -1;
    // Needs at < s.size(); a sequence cut off by the end of the text fails here, before its
    // missing bytes are read.
    if (extra < 0 || s.size() - at <= size_t(extra)) return false;
    cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const uint8_t c = uint8_t(s[at + size_t(i)]);
        if ((c & 0xC0) != 0x80) return false;
        cp = cp << 6 | (c & 0x3F);
    }
    static const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    at += size_t(extra) + 1;
    return true;
}

} // namespace

bool utf16_from_source(const std::string& source, std::string& image, std::string& error) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.u16(0xFEFF);
    for (size_t at = 0; at < source.size();) {
        const size_t start = at;
        uint32_t cp = 0;
        if (!decode(source, at, cp)) {
            error = "not UTF-8 at byte " + std::to_string(start);
            return false;
        }
        if (cp == '\r' && at < source.size() && source[at] == '\n') continue; // written with the LF
        if (cp == '\n') w.u16('\r');
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600, giving the pair D83D DE00.
            w.u16(uint16_t(0xD800 + ((cp - 0x10000) >> 10)));
            w.u16(uint16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            w.u16(uint16_t(cp));
        }
    }
    image.assign(out.begin(), out.end());
    return true;
}

} // namespace tools
