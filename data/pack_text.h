#pragma once
// Long texts of the catalogues' text packs (HUMAINFO.RES, SCISPEC.RES).
#include <cstdint>

// Copies the first bytes of a pack entry into a field of `size` + 1 bytes (zero-filled, cut at `size`,
// line breaks kept) and converts it from code page 850.
void copy_pack_text(char* field, uint32_t size, const uint8_t* bytes, uint32_t n);
