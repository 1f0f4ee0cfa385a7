/*
 * Pairs one engine_alloc with one engine_free per object, as copying is deleted.
 */
#include "engine/files/mem_block.h"

#include "engine/error_reporter.h"

MemBlock::MemBlock(uint32_t n) : data(static_cast<uint8_t*>(engine_alloc(n))), size(n) {}
MemBlock::~MemBlock() { engine_free(data); }
