#pragma once
// The engine's way to a file on disk. In tagged mode every record carries its u16 size, so a reader that
// asks for another size stays in step: it takes what fits, skips the rest and zero-fills what is missing.
// A read that the file cannot complete because it ends returns 0 with the bytes it lacked zeroed; only an
// I/O error offers "Error reading file %s, Retry ?" (when reporting errors).
#include <cstdint>
#include <memory>

class File {
public:
    static constexpr int name_size = 261; // 260 characters and a terminator

    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Each closes a handle still open first; a failure ends the program with a box.
    int open(const char* name, uint32_t report_errors = 1, uint8_t tagged = 0);
    int create(const char* name, uint32_t report_errors = 1, uint8_t tagged = 0);
    int append(const char* name, uint32_t report_errors = 1, uint8_t tagged = 0);
    // Flushes what was gathered (a failure reported like a failed write), then closes.
    void close();
    bool is_open() const { return handle != -1; }

    // From here until close, writes gather in memory and reach the disk in large pieces; seek, tell, size
    // and reads flush first. A write the disk refuses then shows in flush (or in the write that filled the
    // memory), not in the write that made it.
    void gather_writes();
    // Writes what was gathered; false (reported like a failed write) when the disk refused it.
    bool flush();

    int write(const void* buffer, uint32_t n);
    int read(void* buffer, uint32_t n);
    int write_array(const void* buffer, uint32_t count, uint32_t element_size);
    int read_array(void* buffer, uint32_t count, uint32_t element_size);

    // Raw little-endian values, never tagged. A value the file ends inside reads as 0.
    int write_u16(uint16_t value);
    int write_u32(uint32_t value);
    uint16_t read_u16();
    uint32_t read_u32();

    // origin -1 (from the start), or 0 start, 1 current, 2 end. Returns the new position, or 0xFFFFFFFF
    // (position unchanged) for another origin or a place before the start.
    uint32_t seek(int32_t offset, int origin = -1);
    uint32_t tell();
    uint32_t size();

    char name[name_size] = {};
    int handle = -1;
    uint32_t report_errors = 0;
    uint8_t tagged = 0;

    // Raw access used by the tagged reader.
    bool raw_read(void* buffer, uint32_t n, uint32_t* got);

private:
    static constexpr uint32_t gather_size = 64 * 1024;

    bool set_name(const char* name);
    bool write_raw(const void* bytes, uint32_t n);
    // Every write's way to the disk: into the gathered bytes when gathering, else straight through.
    bool put(const void* bytes, uint32_t n);
    bool flush_gathered();

    std::unique_ptr<uint8_t[]> gathered;
    uint32_t gathered_count = 0;
    // Names the file, keeps the modes and opens it with open_handle; false when that fails.
    bool start(const char* name, uint32_t report_errors, uint8_t tagged, int (*open_handle)(const char*));
};

// A whole file read into memory with File's read operations, or a window onto an open File.
class MemFile {
public:
    MemFile() = default;
    ~MemFile();
    MemFile(const MemFile&) = delete;
    MemFile& operator=(const MemFile&) = delete;

    int open(const char* name, uint8_t report_errors = 1, uint8_t tagged = 0);
    int attach(File* file);
    void close();

    int read(void* buffer, uint32_t n);
    int read_array(void* buffer, uint32_t count, uint32_t element_size);
    uint16_t read_u16();
    uint32_t read_u32();
    // origin -1 or 0 from the start, 1 current, 2 end; other origins leave the position.
    uint32_t seek(int32_t offset, int origin = -1);
    uint32_t tell();
    uint32_t size();
    // Copies min(n, bytes left) bytes and advances.
    void copy_out(void* buffer, uint32_t n, uint32_t* out_count);

    const uint8_t* data() const { return buffer_start; }

    char name[File::name_size] = {};
    uint8_t tagged = 0;
    uint8_t report_errors = 0;
    uint8_t owns_buffer = 0;
    const uint8_t* current = nullptr;
    uint8_t* buffer_start = nullptr;
    uint32_t byte_size = 0;
    File* attached = nullptr;

    bool raw_read(void* buffer, uint32_t n, uint32_t* got);
};
