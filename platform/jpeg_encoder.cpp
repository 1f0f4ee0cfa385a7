/*
 * Turns RGB rows into a JPEG stream by driving libjpeg with a custom destination, which collects
 * output in a fixed buffer and passes it on to fs_write. start(), write_row() for the rows and
 * finish() must run in that order; they share one State, whose created flag tells whether an image
 * is under way. A fatal library error jumps back to the entry that was running, which calls
 * abort() and returns false.
 */
#include "platform/jpeg_encoder.h"

#include "platform/fs.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace platform {

namespace {

constexpr size_t out_buffer_size = 4096;

struct ErrorManager {
    jpeg_error_mgr library; // first: libjpeg sees only this part
    std::jmp_buf jump;
    JpegEncoder* owner = nullptr;
};

struct Destination {
    jpeg_destination_mgr library; // first, as above
    int handle = -1;
    JOCTET buffer[out_buffer_size];
};

// A fatal library error unwinds to the call that began the library work.
[[noreturn]] void error_exit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }

void output_message(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    JpegEncoder* owner = reinterpret_cast<ErrorManager*>(cinfo->err)->owner;
    if (owner && owner->on_message) owner->on_message(text);
}

void emit_message(j_common_ptr, int) {}

void init_destination(j_compress_ptr cinfo) {
    Destination* d = reinterpret_cast<Destination*>(cinfo->dest);
    d->library.next_output_byte = d->buffer;
    d->library.free_in_buffer = out_buffer_size;
}

// libjpeg calls this when the buffer is full and expects all of it to be written, whatever
// free_in_buffer says at that moment.
boolean empty_output_buffer(j_compress_ptr cinfo) {
    Destination* d = reinterpret_cast<Destination*>(cinfo->dest);
    if (!fs_write(d->handle, d->buffer, out_buffer_size)) ERREXIT(cinfo, JERR_FILE_WRITE);
    d->library.next_output_byte = d->buffer;
    d->library.free_in_buffer = out_buffer_size;
    return TRUE;
}

// Reached from jpeg_finish_compress but not from abort(). Writes the partly filled tail: with 4000
// bytes free, 4096 - 4000 = 96 are written; an empty buffer writes nothing.
void term_destination(j_compress_ptr cinfo) {
    Destination* d = reinterpret_cast<Destination*>(cinfo->dest);
    const size_t used = out_buffer_size - d->library.free_in_buffer;
    if (used && !fs_write(d->handle, d->buffer, uint32_t(used))) ERREXIT(cinfo, JERR_FILE_WRITE);
}

} // namespace

struct JpegEncoder::State {
    jpeg_compress_struct record;
    ErrorManager errors;
    Destination destination;
    bool created = false;
};

JpegEncoder::JpegEncoder() : state(new State) {
    std::memset(&state->record, 0, sizeof state->record);
    jpeg_std_error(&state->errors.library);
    state->errors.library.error_exit = error_exit;
    state->errors.library.output_message = output_message;
    state->errors.library.emit_message = emit_message;
    state->errors.owner = this;
    state->record.err = &state->errors.library;
    state->destination.library.init_destination = init_destination;
    state->destination.library.empty_output_buffer = empty_output_buffer;
    state->destination.library.term_destination = term_destination;
}

JpegEncoder::~JpegEncoder() {
    abort();
    delete state;
}

jpeg_compress_struct* JpegEncoder::record() { return &state->record; }

// Every entry below sets its return point before calling the library; nothing with a destructor lives in
// these frames, so unwinding by longjmp is safe.

bool JpegEncoder::start(int handle, uint32_t width, uint32_t height, int quality) {
    abort();
    State* s = state;
    if (setjmp(s->errors.jump)) {
        abort();
        return false;
    }
    // Set before creation so that abort() also cleans up when jpeg_create_compress itself fails.
    s->created = true;
    jpeg_create_compress(&s->record);
    s->destination.handle = handle;
    // Must follow jpeg_create_compress, which clears the record apart from err and client_data.
    s->record.dest = &s->destination.library;
    s->record.image_width = width;
    s->record.image_height = height;
    s->record.input_components = 3;
    s->record.in_color_space = JCS_RGB;
    // Reads in_color_space to choose the JPEG colour space, so the input fields come first; it
    // also resets the quality, so jpeg_set_quality comes after.
    jpeg_set_defaults(&s->record);
    jpeg_set_quality(&s->record, quality, TRUE);
    jpeg_start_compress(&s->record, TRUE);
    return true;
}

bool JpegEncoder::write_row(const uint8_t* rgb) {
    State* s = state;
    if (!s->created) return false;
    if (setjmp(s->errors.jump)) {
        abort();
        return false;
    }
    JSAMPROW row = const_cast<JSAMPROW>(rgb);
    // A row beyond the image height is only a warning to libjpeg: it takes 0 rows, so this returns
    // false and the image stays under way.
    return jpeg_write_scanlines(&s->record, &row, 1) == 1;
}

bool JpegEncoder::finish() {
    State* s = state;
    if (!s->created) return false;
    if (setjmp(s->errors.jump)) {
        abort();
        return false;
    }
    // Ending with fewer rows than the image height is a fatal library error, so finish() then
    // returns false.
    jpeg_finish_compress(&s->record);
    jpeg_destroy_compress(&s->record);
    s->created = false;
    return true;
}

void JpegEncoder::abort() {
    if (!state->created) return;
    jpeg_destroy_compress(&state->record);
    state->created = false;
    state->record.err = &state->errors.library;
}

} // namespace platform
