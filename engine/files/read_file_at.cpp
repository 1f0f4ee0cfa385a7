/*
 * Retries a positioned read until it succeeds or the user declines, which is fatal.
 */
#include "engine/files/read_file_at.h"

#include "engine/error_reporter.h"
#include "engine/files/file.h"
#include "engine/files/tagged_read.h"

void read_file_at(File& f, uint32_t offset, void* buffer, uint32_t n, uint32_t* got_out) {
    for (;;) {
        uint32_t got = 0;
        // Seeks on every attempt, since a failed read may have moved the position.
        f.seek(static_cast<int32_t>(offset), 0);
        if (f.raw_read(buffer, n, &got)) {
            if (got_out) *got_out = got;
            else if (got != n) error_reporter.fatal("Error reading file %s", f.name);
            return;
        }
        if (!retry_read_prompt(f.name)) error_reporter.fatal("Error reading file %s", f.name);
    }
}
