#pragma once
// The save games' LZW variant: a headerless stream of codes stored least significant bit first, starting
// at 9 bits. Codes 0..255 are bytes, 256 ends the data, 257 widens the codes by one bit (up to 15), 258
// resets the dictionary, 259..32767 are dictionary strings assigned in order. The stream is padded with
// zero bits to a whole byte.
#include <cstdint>

// Counts bits without storing them; reading gives 0.
class BitCounter {
public:
    virtual ~BitCounter() = default;
    virtual uint32_t read_bits(uint32_t width);
    virtual void write_bits(uint32_t value, uint32_t width);

    uint32_t position = 0;
    // Set by a buffer that was asked for bits beyond its end (a read) or its room (a write).
    bool overrun = false;
};

// Bits over a byte buffer of a known size: bit k is bit (k mod 8) of byte k / 8. Never touches a byte
// outside the buffer; bits beyond the end read as 0 and set overrun.
class BitBuffer : public BitCounter {
public:
    BitBuffer(uint8_t* bytes, uint32_t size) : data(bytes), size(size) {}
    BitBuffer(const uint8_t* bytes, uint32_t size) : data(const_cast<uint8_t*>(bytes)), size(size) {}

    uint32_t read_bits(uint32_t width) override;
    // Sequential writes only: bits above the written value are cleared.
    void write_bits(uint32_t value, uint32_t width) override;

    uint8_t* data;
    uint32_t size;
};

class LzwTable {
public:
    static constexpr uint16_t code_end = 256;
    static constexpr uint16_t code_wider = 257;
    static constexpr uint16_t code_reset = 258;
    static constexpr uint16_t first_code = 259;
    static constexpr uint16_t last_code = 32767;
    static constexpr uint32_t max_width = 15;

    LzwTable() = default;
    ~LzwTable();
    LzwTable(const LzwTable&) = delete;
    LzwTable& operator=(const LzwTable&) = delete;

    // Empties the dictionary: next code 259, width 9, largest code 511.
    void reset();
    // Returns the sink's bit position at the end. A BitBuffer or a BitCounter is written without a call
    // per code; any other sink gets its write_bits called for every code.
    uint32_t encode(const uint8_t* data, uint32_t n, BitCounter& sink);
    // Bytes produced (only counted when output is null), or -1 for a malformed stream: a code above the
    // next free code, a literal expected but another code found, a width beyond 15 bits, a full
    // dictionary without a reset, a stream that ends before its end code, or more than capacity bytes.
    int64_t decode(BitCounter& source, uint8_t* output, uint64_t capacity);

    uint32_t compressed_bits(const uint8_t* data, uint32_t n);
    // Writes into output, which holds at least (compressed_bits + 7) / 8 bytes; returns the bits.
    uint32_t compress(const uint8_t* data, uint32_t n, uint8_t* output, uint32_t capacity);
    int64_t expand(const uint8_t* input, uint32_t size, uint8_t* output, uint64_t capacity);

    uint16_t next_code = first_code;
    uint32_t width = 9;
    uint16_t largest = 511;

protected:
    // The encoder's state between pieces of its input.
    struct EncodeState {
        bool started = false;
        uint32_t current = 0; // the code of the string matched so far
    };
    void begin_encode(EncodeState& state);
    template <class Sink>
    void encode_piece(EncodeState& state, const uint8_t* data, uint64_t n, Sink& sink);
    template <class Sink>
    void end_encode(EncodeState& state, Sink& sink);
    template <class Source, class Output>
    int64_t decode_with(Source& source, Output& output);

private:
    void clear_slots();

    // Encoder, all owned and allocated on first use. Strings of two bytes are found directly in pair_codes
    // (0 = none); longer ones through child_hints (per code, the child used last: its code << 8 | character,
    // 0 = none) and then slot_keys/slot_codes, (prefix << 8 | character) -> code by open addressing over 2^16
    // slots, never more than half full.
    uint32_t* slot_keys = nullptr;
    uint16_t* slot_codes = nullptr;
    uint16_t* pair_codes = nullptr;
    uint32_t* child_hints = nullptr;
    // Decoder, indexed by code: the prefix code, the last character and the string's length. Owned.
    uint16_t* prefixes = nullptr;
    uint8_t* characters = nullptr;
    uint16_t* lengths = nullptr;
};

// Whole files: compress_file writes name + ".lzw"; expand_file writes the name without its last extension
// (or over itself when that would leave no extension). Both read and write in pieces, so memory does not
// grow with the file, and both make two passes: compress_file counts the stream's bits first, expand_file
// counts the bytes (checking the whole stream) before it creates anything. Either writes a temporary file
// and renames it over the target only on success, so a failure never harms an existing file.
class LzwFile : public LzwTable {
public:
    // 1 when a .lzw file was written; 0 when the file was skipped (missing, a folder, empty, already .lzw,
    // the compressor itself) or an I/O error occurred.
    // A file larger than max_compress_input is refused (0): its bit count would not fit 32 bits.
    int compress_file(const char* name);
    static constexpr uint64_t max_compress_input = 0x0FFFFFFF;
    // 1 when the expanded file was written; 0 on an I/O error or a malformed stream.
    int expand_file(const char* name);
};
