#include "platform/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace platform {

namespace {

struct DecoderErrors {
    jpeg_error_mgr library; // first: libjpeg sees only this part
    std::jmp_buf jump;
    JpegDecoder* owner = nullptr;
};

void keep_message(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    reinterpret_cast<DecoderErrors*>(cinfo->err)->owner->last_error = text;
}

// A fatal error unwinds to the call that began the library work.
[[noreturn]] void decoder_error_exit(j_common_ptr cinfo) {
    keep_message(cinfo);
    std::longjmp(reinterpret_cast<DecoderErrors*>(cinfo->err)->jump, 1);
}

// A warning means damaged data (a corrupt segment, a stream that ends early): the picture is refused
// rather than shown half grey. Traces (levels 1 and up) are ignored.
void decoder_emit_message(j_common_ptr cinfo, int level) {
    if (level < 0) decoder_error_exit(cinfo);
}

} // namespace

struct JpegDecoder::State {
    jpeg_decompress_struct record;
    DecoderErrors errors;
    bool created = false;
};

JpegDecoder::JpegDecoder() : state(new State) {
    std::memset(&state->record, 0, sizeof state->record);
    jpeg_std_error(&state->errors.library);
    state->errors.library.error_exit = decoder_error_exit;
    state->errors.library.emit_message = decoder_emit_message;
    state->errors.owner = this;
    state->record.err = &state->errors.library;
}

JpegDecoder::~JpegDecoder() {
    abort();
    delete state;
}

// Every entry below sets its return point before calling the library; nothing with a destructor lives in
// these frames, so unwinding by longjmp is safe.

bool JpegDecoder::start(const uint8_t* bytes, size_t size) {
    abort();
    out_width = out_height = out_components = 0;
    if (!bytes || size == 0 || size > 0xFFFFFFFFu) {
        last_error = "no picture";
        return false;
    }
    State* s = state;
    if (setjmp(s->errors.jump)) {
        abort();
        return false;
    }
    s->created = true;
    jpeg_create_decompress(&s->record);
    jpeg_mem_src(&s->record, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&s->record, TRUE);
    jpeg_start_decompress(&s->record);
    out_width = s->record.output_width;
    out_height = s->record.output_height;
    out_components = uint32_t(s->record.output_components);
    return true;
}

bool JpegDecoder::read_rows(uint8_t* pixels) {
    State* s = state;
    if (!s->created || !pixels) return false;
    if (setjmp(s->errors.jump)) {
        abort();
        return false;
    }
    const size_t row_bytes = size_t(out_width) * out_components;
    while (s->record.output_scanline < s->record.output_height) {
        JSAMPROW row = pixels + row_bytes * s->record.output_scanline;
        if (jpeg_read_scanlines(&s->record, &row, 1) != 1) {
            abort();
            return false;
        }
    }
    jpeg_finish_decompress(&s->record);
    jpeg_destroy_decompress(&s->record);
    s->created = false;
    return true;
}

void JpegDecoder::abort() {
    if (!state->created) return;
    jpeg_destroy_decompress(&state->record);
    state->created = false;
    state->record.err = &state->errors.library;
}

} // namespace platform
