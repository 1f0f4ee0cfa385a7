/*
 * Encodes uncompressed frames to a file through FFmpeg. The profile, path and input setters only
 * record values, in any order, and begin_writing turns them into an encoder, a scaler and an open
 * file. Each frame is then filled into the buffer from allocate_sample and passed to write_sample,
 * which converts it and lets encode hand the resulting packets to the muxer. end_writing drains
 * the encoder and writes the trailer. A non-null format in State means that writing is under way;
 * the setters refuse changes until release clears it.
 */
#include "platform/media/video_writer_backend.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <string>

namespace platform {

namespace {

constexpr const char* container_name = "asf";

// The match is exact, so the name has to be in upper case, as load_profile_by_data leaves it.
const AVCodec* find_encoder(const std::string& codec) {
    return codec == "WMV2" ? avcodec_find_encoder(AV_CODEC_ID_WMV2) : nullptr;
}

AVPixelFormat input_pixel_format(VideoSubtype subtype) {
    switch (subtype) {
    case VideoSubtype::rgb555: return AV_PIX_FMT_RGB555LE;
    case VideoSubtype::rgb565: return AV_PIX_FMT_RGB565LE;
    case VideoSubtype::rgb24: return AV_PIX_FMT_BGR24;
    case VideoSubtype::rgb32: return AV_PIX_FMT_BGR0;
    }
    return AV_PIX_FMT_NONE;
}

uint32_t input_bytes_per_pixel(VideoSubtype subtype) {
    switch (subtype) {
    case VideoSubtype::rgb555:
    case VideoSubtype::rgb565: return 2;
    case VideoSubtype::rgb24: return 3;
    case VideoSubtype::rgb32: return 4;
    }
    return 0;
}

} // namespace

bool media_writer_available() { return find_encoder("WMV2") && av_guess_format(container_name, nullptr, nullptr); }

struct MediaWriter::State {
    MediaProfile profile;
    bool have_profile = false;
    std::string path;
    VideoSubtype subtype = VideoSubtype::rgb32;
    uint32_t width = 0;
    uint32_t height = 0;
    bool have_input = false;

    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;
    AVCodecContext* encoder = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    bool file_created = false;
    bool header_written = false;
    // Starts below zero so that a first frame at time 0 is accepted.
    int64_t last_pts = -1;
    std::vector<uint8_t> sample;

    // Sends a frame (null drains) and writes every packet the encoder gives back.
    bool encode(AVFrame* input) {
        if (avcodec_send_frame(encoder, input) < 0) return false;
        for (;;) {
            int got = avcodec_receive_packet(encoder, packet);
            // EAGAIN means the encoder wants another frame before it gives more; EOF ends a drain.
            // Neither is an error.
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
            if (got < 0) return false;
            // The muxer may choose its own time base when the header is written. If that is
            // 1/1000, tick 15 at 30 frames a second becomes 500.
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            int written = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            if (written < 0) return false;
        }
    }

    // Frees the encoder and closes the file; a file whose header never made it is removed.
    void release() {
        // Also cleans up after a begin_writing that stopped halfway: the free calls below accept
        // null pointers. The profile, path and input settings are kept, so writing can begin
        // again.
        sws_freeContext(scaler);
        scaler = nullptr;
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&encoder);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
            format = nullptr;
        }
        stream = nullptr;
        if (file_created && !header_written) std::remove(path.c_str());
        file_created = header_written = false;
        last_pts = -1;
    }
};

MediaWriter::MediaWriter() : state(new State) {}

MediaWriter::~MediaWriter() {
    end_writing();
    delete state;
}

bool MediaWriter::set_profile(const MediaProfile& profile) {
    if (state->format || !find_encoder(profile.codec)) return false;
    state->profile = profile;
    state->have_profile = true;
    return true;
}

bool MediaWriter::set_output_filename(const char* host_path) {
    if (state->format || !host_path || !*host_path) return false;
    state->path = host_path;
    return true;
}

std::vector<VideoSubtype> MediaWriter::input_formats(uint32_t input) const {
    if (!input_is_video(input)) return {};
    return {VideoSubtype::rgb555, VideoSubtype::rgb565, VideoSubtype::rgb24, VideoSubtype::rgb32};
}

bool MediaWriter::set_input_props(uint32_t input, VideoSubtype subtype, uint32_t width, uint32_t height) {
    // The size limit keeps the numbers small: 16384 × 16384 at 4 bytes a pixel is 1,073,741,824
    // bytes, which still fits the 32-bit size of allocate_sample.
    if (state->format || !input_is_video(input) || width == 0 || height == 0 || width > 16384 || height > 16384)
        return false;
    state->subtype = subtype;
    state->width = width;
    state->height = height;
    state->have_input = true;
    return true;
}

bool MediaWriter::begin_writing() {
    State& s = *state;
    if (s.format || !s.have_profile || !s.have_input || s.path.empty()) return false;
    const AVCodec* codec = find_encoder(s.profile.codec);
    if (!codec) return false;
    if (avformat_alloc_output_context2(&s.format, nullptr, container_name, s.path.c_str()) < 0 || !s.format) {
        s.format = nullptr;
        return false;
    }
    s.stream = avformat_new_stream(s.format, nullptr);
    s.encoder = avcodec_alloc_context3(codec);
    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.stream || !s.encoder || !s.frame || !s.packet) {
        s.release();
        return false;
    }
    const int rate = int(s.profile.frame_rate);
    AVCodecContext* e = s.encoder;
    e->width = int(s.profile.width);
    e->height = int(s.profile.height);
    e->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so timestamps count frame slots.
    e->time_base = AVRational{1, rate};
    e->framerate = AVRational{rate, 1};
    e->bit_rate = s.profile.bit_rate;
    // Has to be set before the encoder opens. It puts the codec's setup data in the container
    // header rather than in the packets.
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(e, codec, nullptr) < 0 || avcodec_parameters_from_context(s.stream->codecpar, e) < 0) {
        s.release();
        return false;
    }
    s.stream->time_base = e->time_base;
    s.stream->avg_frame_rate = e->framerate;

    s.frame->format = e->pix_fmt;
    s.frame->width = e->width;
    s.frame->height = e->height;
    s.scaler = sws_getContext(int(s.width), int(s.height), input_pixel_format(s.subtype), e->width, e->height,
                              e->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!s.scaler || av_frame_get_buffer(s.frame, 0) < 0) {
        s.release();
        return false;
    }
    // Opened last, so that a failed encoder or scaler setup leaves the disk untouched.
    if (avio_open(&s.format->pb, s.path.c_str(), AVIO_FLAG_WRITE) < 0) {
        s.release();
        return false;
    }
    s.file_created = true;
    if (avformat_write_header(s.format, nullptr) < 0) {
        s.release();
        return false;
    }
    s.header_written = true;
    return true;
}

uint8_t* MediaWriter::allocate_sample(uint32_t size) {
    if (!state->format || size == 0) return nullptr;
    // Zeroes the buffer on each call. The pointer is good until the next allocate_sample or
    // end_writing.
    state->sample.assign(size, 0);
    return state->sample.data();
}

bool MediaWriter::write_sample(uint32_t input, uint64_t time_100ns) {
    State& s = *state;
    if (!s.header_written || !input_is_video(input)) return false;
    const uint64_t row = uint64_t(s.width) * input_bytes_per_pixel(s.subtype);
    // Rows are taken without padding. A 320 × 240 frame of 24-bit pixels has rows of 960 bytes and
    // needs at least 230,400.
    if (s.sample.size() < row * s.height) return false;
    // Rounds to the nearest slot. At 30 frames a second, 333,333 gives slot 1, and so does 400,000
    // (1.2 slots), which is refused if slot 1 is already taken.
    const int64_t pts = av_rescale_q_rnd(int64_t(time_100ns), AVRational{1, 10000000}, s.encoder->time_base,
                                         AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    if (pts <= s.last_pts) return false;
    // The encoder may still hold a reference to the previous picture, so its buffer must not be
    // overwritten.
    if (av_frame_make_writable(s.frame) < 0) return false;
    // Bottom-up input: start at the last row and step backwards.
    const uint8_t* source[1] = {s.sample.data() + row * (s.height - 1)};
    const int stride[1] = {-int(row)};
    sws_scale(s.scaler, source, stride, 0, int(s.height), s.frame->data, s.frame->linesize);
    s.frame->pts = pts;
    if (!s.encode(s.frame)) return false;
    s.last_pts = pts;
    return true;
}

bool MediaWriter::end_writing() {
    State& s = *state;
    if (!s.format) return false;
    // Draining comes before the trailer, since it writes the last packets. The trailer is written
    // even when the drain fails.
    bool ok = s.header_written && s.encode(nullptr);
    if (s.header_written && av_write_trailer(s.format) < 0) ok = false;
    s.release();
    s.sample.clear();
    s.sample.shrink_to_fit();
    return ok;
}

} // namespace platform
