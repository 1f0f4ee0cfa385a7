/*
 * Encodes interleaved 16-bit PCM as WMA version 2 audio in an ASF file through libavcodec and
 * libavformat. encode_wma_file opens the muxer and encoder, writes the header, then sends
 * fixed-size float frames, with write_packets moving finished packets into the file after each
 * one. A null frame drains the encoder before the trailer is written. Output holds the library
 * objects, so an early return releases them too.
 */
#include "platform/media/media_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>

namespace platform {

namespace {

struct Output {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    bool file_open = false;
    // Closes the file before freeing the format context, since avformat_free_context does not
    // close pb.
    ~Output() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format) {
            if (file_open) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

bool write_packets(Output& o, AVStream* stream, std::string& error) {
    for (;;) {
        int r = avcodec_receive_packet(o.codec, o.packet);
        // EAGAIN means the encoder needs another frame first, EOF that it is fully drained; both
        // end the loop as success.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) {
            error = "encoding failed";
            return false;
        }
        // The muxer may replace the stream's time base when the header is written: going from
        // 1/44100 to 1/1000, a time of 2048 becomes 46.
        av_packet_rescale_ts(o.packet, o.codec->time_base, stream->time_base);
        o.packet->stream_index = stream->index;
        if (av_interleaved_write_frame(o.format, o.packet) < 0) {
            error = "writing failed";
            return false;
        }
    }
}

} // namespace

bool encode_wma_file(const std::string& host_path, const int16_t* samples, uint64_t frames, int channels, int rate,
                     int bit_rate, std::string& error) {
    if (channels < 1 || channels > 2 || rate <= 0) {
        error = "unsupported channels or rate";
        return false;
    }
    av_log_set_level(AV_LOG_QUIET);
    Output o;
    if (avformat_alloc_output_context2(&o.format, nullptr, "asf", host_path.c_str()) < 0 || !o.format) {
        error = "no ASF muxer";
        return false;
    }
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    if (!codec) {
        error = "no wmav2 encoder";
        return false;
    }
    AVStream* stream = avformat_new_stream(o.format, nullptr);
    o.codec = avcodec_alloc_context3(codec);
    if (!stream || !o.codec) {
        error = "out of memory";
        return false;
    }
    o.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    o.codec->sample_rate = rate;
    o.codec->bit_rate = bit_rate;
    av_channel_layout_default(&o.codec->ch_layout, channels);
    o.codec->time_base = AVRational{1, rate};
    // Must be set before avcodec_open2: it makes the encoder put its setup data in extradata, for
    // the container header.
    if (o.format->oformat->flags & AVFMT_GLOBALHEADER) o.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(o.codec, codec, nullptr) < 0 || avcodec_parameters_from_context(stream->codecpar, o.codec) < 0) {
        error = "cannot open the wmav2 encoder";
        return false;
    }
    stream->time_base = o.codec->time_base;
    if (avio_open(&o.format->pb, host_path.c_str(), AVIO_FLAG_WRITE) < 0) {
        error = "cannot create " + host_path;
        return false;
    }
    o.file_open = true;
    if (avformat_write_header(o.format, nullptr) < 0) {
        error = "cannot write the header";
        return false;
    }
    o.frame = av_frame_alloc();
    o.packet = av_packet_alloc();
    int per_frame = o.codec->frame_size > 0 ? o.codec->frame_size : 1024;
    o.frame->format = o.codec->sample_fmt;
    o.frame->sample_rate = rate;
    o.frame->nb_samples = per_frame;
    av_channel_layout_copy(&o.frame->ch_layout, &o.codec->ch_layout);
    if (av_frame_get_buffer(o.frame, 0) < 0) {
        error = "out of memory";
        return false;
    }
    // The last frame is padded with silence: with 2048 per frame and 5000 in all, frames start at
    // 0, 2048 and 4096, and the last holds 904 real samples and 1144 zeros per channel.
    for (uint64_t at = 0; at < frames; at += uint64_t(per_frame)) {
        // The encoder may still hold a reference to the previous data; this gives the frame a
        // buffer of its own before it is refilled.
        if (av_frame_make_writable(o.frame) < 0) {
            error = "out of memory";
            return false;
        }
        for (int ch = 0; ch < channels; ++ch) {
            auto* plane = reinterpret_cast<float*>(o.frame->extended_data[ch]);
            for (int i = 0; i < per_frame; ++i) {
                uint64_t k = at + uint64_t(i);
                // Splits the interleaved input into planes: in stereo, k = 10 and ch = 1 reads
                // samples[21]. The division maps -32768 to -1.0.
                plane[i] = k < frames ? float(samples[k * uint64_t(channels) + uint64_t(ch)]) / 32768.0f : 0.0f;
            }
        }
        o.frame->pts = int64_t(at);
        if (avcodec_send_frame(o.codec, o.frame) < 0 || !write_packets(o, stream, error)) {
            if (error.empty()) error = "encoding failed";
            return false;
        }
    }
    avcodec_send_frame(o.codec, nullptr);
    if (!write_packets(o, stream, error)) return false;
    if (av_write_trailer(o.format) < 0) {
        error = "cannot finish the file";
        return false;
    }
    return true;
}

} // namespace platform
