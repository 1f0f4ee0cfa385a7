#pragma once
// The small pieces records are made of on a tagged file: each value or byte image is one piece of the
// record stream, written little-endian.
#include "engine/files/file.h"

#include <cstdint>
#include <vector>

class ByteWriter;

// The writer's bytes as one piece (an empty writer writes an empty piece).
int put_piece(File& file, const ByteWriter& w);
int put_u8_piece(File& file, uint8_t v);
int put_u16_piece(File& file, uint16_t v);
int put_u32_piece(File& file, uint32_t v);
int put_f32_piece(File& file, float v);
// One piece of n bytes into out (resized to n; what the piece lacks is zero).
bool get_piece(File& file, std::vector<uint8_t>& out, uint32_t n);
bool get_u8_piece(File& file, uint8_t& v);
bool get_u16_piece(File& file, uint16_t& v);
bool get_u32_piece(File& file, uint32_t& v);
bool get_f32_piece(File& file, float& v);
// Bytes between the read position and the end of the file.
uint32_t bytes_left(File& file);
// True when count elements of at least min_bytes each can still follow and count is within limit.
bool count_fits(File& file, uint64_t count, uint32_t min_bytes, uint64_t limit);
