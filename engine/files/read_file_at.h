#pragma once
// Whole reads for the data readers: n bytes at a file offset, asking "Error reading file %s, Retry ?" on an
// I/O error. A refused retry is fatal; so is a short read unless got receives the bytes there were.
#include <cstdint>

class File;

void read_file_at(File& file, uint32_t offset, void* buffer, uint32_t n, uint32_t* got = nullptr);
