/*
 * Copies a text into a zeroed field, so even one cut at `size` ends in zero.
 */
#include "data/pack_text.h"

#include "engine/text/text_encoding.h"

#include <cstring>

void copy_pack_text(char* field, uint32_t size, const uint8_t* bytes, uint32_t n) {
    std::memset(field, 0, size + 1);
    if (n > size) n = size;
    if (bytes && n) std::memcpy(field, bytes, n);
    dos_to_win_text(field, n);
}
