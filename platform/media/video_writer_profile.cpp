/*
 * Turns the UTF-16 text of a profile into a checked MediaProfile. load_profile_by_data first
 * narrows the text to one char per code unit, then walks it with find_element, which scans for one
 * tag at a time and fills a map of attributes. There is no element tree: nesting is judged by
 * comparing text positions. number parses and limits the numeric attributes.
 */
#include "platform/media/video_writer_profile.h"

#include "platform/byte_stream.h"

#include <cstring>
#include <map>
#include <strings.h>

namespace platform {

namespace {

// The profile's markup is ASCII; other characters (in names and descriptions) become '?'.
std::string narrow_utf16(const uint8_t* data, size_t size) {
    // An odd last byte cannot form a character and is cut off, so 7 bytes are read as 6.
    ByteReader r(data, size & ~size_t(1));
    std::string text;
    bool first = true;
    while (r.remaining() >= 2) {
        uint16_t c = r.u16();
        if (c == 0) break;
        if (first && c == 0xFEFF) {
            first = false;
            continue;
        }
        first = false;
        text += c < 0x80 ? char(c) : '?';
    }
    return text;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The attributes of the first element named tag at or after from; npos when there is none. The
// attribute names are kept in lower case.
size_t find_element(const std::string& text, const char* tag, size_t from, std::map<std::string, std::string>& attrs) {
    const size_t n = std::strlen(tag);
    for (size_t at = text.find('<', from); at != std::string::npos; at = text.find('<', at + 1)) {
        if (text.compare(at + 1, n, tag) != 0) continue;
        size_t p = at + 1 + n;
        // The name must end here, so "profile" does not match an element called "profiles".
        if (p < text.size() && !is_blank(text[p]) && text[p] != '/' && text[p] != '>') continue;
        attrs.clear();
        while (p < text.size()) {
            while (p < text.size() && is_blank(text[p])) ++p;
            if (p >= text.size() || text[p] == '>' || text[p] == '/') return at;
            size_t name_start = p;
            while (p < text.size() && text[p] != '=' && !is_blank(text[p]) && text[p] != '>') ++p;
            std::string name = text.substr(name_start, p - name_start);
            for (char& c : name) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
            while (p < text.size() && is_blank(text[p])) ++p;
            // Malformed attributes end the search with npos instead of moving on to a later
            // element.
            if (p >= text.size() || text[p] != '=') return std::string::npos;
            ++p;
            while (p < text.size() && is_blank(text[p])) ++p;
            if (p >= text.size() || text[p] != '"') return std::string::npos;
            // The value is taken as written up to the closing quote, so it may contain '>' or '/'.
            // Entities are not decoded, and a repeated attribute keeps its last value.
            size_t end = text.find('"', p + 1);
            if (end == std::string::npos) return std::string::npos;
            attrs[name] = text.substr(p + 1, end - p - 1);
            p = end + 1;
        }
        return std::string::npos;
    }
    return std::string::npos;
}

// A decimal number in [low, high].
bool number(const std::map<std::string, std::string>& attrs, const char* name, uint32_t low, uint32_t high,
            uint32_t& out, std::string& error) {
    auto it = attrs.find(name);
    // Nine digits at most keep the sum below the 32-bit limit: 999,999,999 against 4,294,967,295.
    if (it == attrs.end() || it->second.empty() || it->second.size() > 9) {
        error = std::string("the video format has no usable ") + name;
        return false;
    }
    uint32_t v = 0;
    for (char c : it->second) {
        if (c < '0' || c > '9') {
            error = std::string("the video format's ") + name + " is not a number";
            return false;
        }
        v = v * 10 + uint32_t(c - '0');
    }
    if (v < low || v > high) {
        error = std::string("the video format's ") + name + " is out of range";
        return false;
    }
    out = v;
    return true;
}

bool same_text(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

} // namespace

bool load_profile_by_data(const uint8_t* data, size_t size, MediaProfile& out, std::string& error) {
    const std::string text = narrow_utf16(data, size);
    std::map<std::string, std::string> attrs;
    if (find_element(text, "profile", 0, attrs) == std::string::npos) {
        error = "no profile element";
        return false;
    }
    // The first video stream and the format inside it.
    size_t at = 0;
    for (;;) {
        at = find_element(text, "streamconfig", at, attrs);
        if (at == std::string::npos) {
            error = "no video stream";
            return false;
        }
        if (same_text(attrs["majortype"], "video")) break;
        // Steps past this '<', or the search would find the same element again.
        ++at;
    }
    MediaProfile profile;
    // Has to be read before the next find_element, which overwrites attrs. number's own message
    // speaks of the video format, so it is replaced.
    if (!number(attrs, "bitrate", 1000, 50000000, profile.bit_rate, error)) {
        error = "the video stream has no usable bitrate";
        return false;
    }
    size_t stream_end = text.find("</streamconfig", at);
    size_t format_at = find_element(text, "videoformat", at, attrs);
    // A format after the stream's closing tag belongs to something else. With no closing tag
    // stream_end is npos, the largest value, and the position check lets a later format pass.
    if (format_at == std::string::npos || format_at > stream_end) {
        error = "the video stream has no video format";
        return false;
    }
    profile.codec = attrs["codec"];
    // "wmv2" is accepted too and stored in the upper case that the writer compares with.
    for (char& c : profile.codec) c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    if (profile.codec != "WMV2") {
        error = "codec \"" + profile.codec + "\" is not offered";
        return false;
    }
    if (!number(attrs, "width", 16, 4096, profile.width, error) ||
        !number(attrs, "height", 16, 4096, profile.height, error) ||
        !number(attrs, "framerate", 1, 60, profile.frame_rate, error))
        return false;
    // The writer encodes in YUV 4:2:0, where each colour sample covers two pixels in both
    // directions.
    if (profile.width % 2 || profile.height % 2) {
        error = "the picture size is not even";
        return false;
    }
    // out is assigned only here, so a failed load leaves the caller's profile as it was.
    out = profile;
    return true;
}

} // namespace platform
