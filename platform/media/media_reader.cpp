/*
 * Demuxes and decodes a media file through FFmpeg and turns the frames into RGB565 pictures and
 * 16-bit PCM. open builds a State and picks at most one video and one audio stream, the first of
 * each kind that decodes. From then on next_sample drives the work: fill reads packets, drain
 * collects the frames of one decoder, and the convert functions append finished samples to the
 * pending queue. set_range moves the file position and clears what the decoders, the resampler and
 * the queue still hold.
 */
#include "platform/media/media_reader.h"

#include "platform/fs.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <deque>
#include <string>
#include <vector>

namespace platform {

namespace {

struct FormatDeleter {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct SwsDeleter {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrDeleter {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

struct Decoded {
    uint16_t stream;
    uint64_t time;
    std::vector<uint8_t> bytes;
};

// Unknown and negative timestamps become 0. With a time base of 1/1000, a timestamp of 1500 gives
// 15,000,000 steps, which is 1.5 seconds.
uint64_t to_100ns(int64_t ts, AVRational base) {
    if (ts == AV_NOPTS_VALUE || ts < 0) return 0;
    return uint64_t(av_rescale_q(ts, base, AVRational{1, 10000000}));
}

} // namespace

struct MediaReader::State {
    std::unique_ptr<AVFormatContext, FormatDeleter> format;
    std::vector<std::unique_ptr<AVCodecContext, CodecDeleter>> codecs; // per stream, null when not decoded
    std::unique_ptr<SwsContext, SwsDeleter> scaler;
    std::unique_ptr<SwrContext, SwrDeleter> resampler;
    std::unique_ptr<AVFrame, FrameDeleter> frame{av_frame_alloc()};
    std::unique_ptr<AVPacket, PacketDeleter> packet{av_packet_alloc()};
    std::deque<Decoded> pending;
    Decoded current;
    uint16_t out_channels = 0;
    uint64_t range_start = 0;
    bool at_end = false;

    AVStream* stream(uint16_t number) const {
        if (!format || number < 1 || number > format->nb_streams) return nullptr;
        return format->streams[number - 1];
    }

    bool setup_audio(AVCodecContext* c) {
        // A mono source stays mono and anything wider is mixed to stereo, so six channels come out
        // as two. The sample rate is the same on both sides.
        out_channels = c->ch_layout.nb_channels >= 2 ? 2 : 1;
        AVChannelLayout out_layout;
        av_channel_layout_default(&out_layout, out_channels);
        SwrContext* s = nullptr;
        int r = swr_alloc_set_opts2(&s, &out_layout, AV_SAMPLE_FMT_S16, c->sample_rate, &c->ch_layout, c->sample_fmt,
                                    c->sample_rate, 0, nullptr);
        if (r < 0 || !s || swr_init(s) < 0) {
            swr_free(&s);
            return false;
        }
        resampler.reset(s);
        return true;
    }

    void convert_video(uint16_t number, AVCodecContext* c, const AVFrame* f) {
        // Made on the first frame, since the picture's pixel format is taken from the frame
        // itself. Input and output sizes match, so this converts the format without resizing.
        if (!scaler) {
            scaler.reset(sws_getContext(c->width, c->height, AVPixelFormat(f->format), c->width, c->height,
                                        AV_PIX_FMT_RGB565LE, SWS_POINT, nullptr, nullptr, nullptr));
            if (!scaler) return;
        }
        Decoded d{number, to_100ns(f->best_effort_timestamp, stream(number)->time_base), {}};
        // Rows are packed without padding. A 320 × 240 picture has a pitch of 640 and takes
        // 153,600 bytes, and writing starts at offset 152,960.
        int pitch = c->width * 2;
        d.bytes.resize(size_t(pitch) * size_t(c->height));
        // Bottom-up rows: the first row written is the picture's last.
        uint8_t* dst[4] = {d.bytes.data() + size_t(pitch) * size_t(c->height - 1), nullptr, nullptr, nullptr};
        int dst_pitch[4] = {-pitch, 0, 0, 0};
        sws_scale(scaler.get(), f->data, f->linesize, 0, c->height, dst, dst_pitch);
        pending.push_back(std::move(d));
    }

    void convert_audio(uint16_t number, const AVFrame* f) {
        if (!resampler) return;
        // This is an upper bound, used to size the buffer before converting. The count that
        // swr_convert returns then trims it: 1024 stereo frames leave 4096 bytes.
        int room = swr_get_out_samples(resampler.get(), f->nb_samples);
        if (room <= 0) return;
        Decoded d{number, to_100ns(f->best_effort_timestamp, stream(number)->time_base), {}};
        d.bytes.resize(size_t(room) * out_channels * 2);
        uint8_t* out[1] = {d.bytes.data()};
        int got = swr_convert(resampler.get(), out, room, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
        if (got <= 0) return;
        d.bytes.resize(size_t(got) * out_channels * 2);
        pending.push_back(std::move(d));
    }

    void drain(uint16_t number) {
        AVCodecContext* c = codecs[number - 1].get();
        // Takes frames until the decoder has none left, so that it can accept the next packet.
        while (avcodec_receive_frame(c, frame.get()) == 0) {
            uint64_t t = to_100ns(frame->best_effort_timestamp, stream(number)->time_base);
            // A seek can land before the requested start, so earlier frames are decoded but not
            // converted. The extra step absorbs rounding: frame 1 at 30 frames a second is at
            // 333,333 and still passes for a start of 333,334.
            if (t + 1 >= range_start || range_start == 0) {
                if (c->codec_type == AVMEDIA_TYPE_VIDEO) convert_video(number, c, frame.get());
                else if (c->codec_type == AVMEDIA_TYPE_AUDIO) convert_audio(number, frame.get());
            }
            av_frame_unref(frame.get());
        }
    }

    // Decodes until at least one sample is waiting or the file ends.
    void fill() {
        // A packet may give no sample, because its stream is not decoded, the decoder wants more
        // data or the frame lies before the range, hence the loop.
        while (pending.empty() && !at_end) {
            int r = av_read_frame(format.get(), packet.get());
            if (r < 0) {
                // Read errors end the file too. The null packets below make each open decoder give
                // up the frames it was holding back.
                at_end = true;
                for (size_t i = 0; i < codecs.size(); ++i) {
                    if (!codecs[i]) continue;
                    avcodec_send_packet(codecs[i].get(), nullptr);
                    drain(uint16_t(i + 1));
                }
                break;
            }
            uint16_t number = uint16_t(packet->stream_index + 1);
            AVCodecContext* c = codecs[packet->stream_index].get();
            if (c && avcodec_send_packet(c, packet.get()) >= 0) drain(number);
            av_packet_unref(packet.get());
        }
    }
};

MediaReader::MediaReader() = default;
MediaReader::~MediaReader() { close(); }

bool MediaReader::open(const char* game_path) {
    // A file that is already open is closed first, so a failed open leaves the reader closed. The
    // new State stays local until a stream is known to decode, and an early return frees all of
    // it.
    close();
    if (!game_path) return false;
    std::string host = fs_host_path(game_path);
    auto s = std::make_unique<State>();
    AVFormatContext* f = nullptr;
    av_log_set_level(AV_LOG_QUIET);
    if (avformat_open_input(&f, host.c_str(), nullptr, nullptr) < 0) return false;
    s->format.reset(f);
    if (avformat_find_stream_info(f, nullptr) < 0) return false;
    bool any = false;
    bool have_video = false, have_audio = false;
    for (unsigned i = 0; i < f->nb_streams; ++i) {
        // Every stream gets a slot, empty at first, so that codecs has the same indexes as the
        // file's streams.
        s->codecs.emplace_back();
        AVCodecParameters* p = f->streams[i]->codecpar;
        bool wanted = (p->codec_type == AVMEDIA_TYPE_VIDEO && !have_video) ||
                      (p->codec_type == AVMEDIA_TYPE_AUDIO && !have_audio);
        if (!wanted) continue;
        const AVCodec* codec = avcodec_find_decoder(p->codec_id);
        if (!codec) continue;
        std::unique_ptr<AVCodecContext, CodecDeleter> c(avcodec_alloc_context3(codec));
        if (!c || avcodec_parameters_to_context(c.get(), p) < 0) continue;
        c->pkt_timebase = f->streams[i]->time_base;
        if (avcodec_open2(c.get(), codec, nullptr) < 0) continue;
        if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
            if (c->sample_rate <= 0 || c->ch_layout.nb_channels <= 0 || !s->setup_audio(c.get())) continue;
            // Set only once the whole setup has worked, so a stream that fails leaves the place to
            // a later one of its kind.
            have_audio = true;
        } else {
            if (c->width <= 0 || c->height <= 0) continue;
            have_video = true;
        }
        s->codecs.back() = std::move(c);
        any = true;
    }
    if (!any) return false;
    state = std::move(s);
    return true;
}

void MediaReader::close() { state.reset(); }
bool MediaReader::is_open() const { return state != nullptr; }

uint16_t MediaReader::stream_count() const { return state ? uint16_t(state->format->nb_streams) : 0; }

MediaKind MediaReader::stream_kind(uint16_t number) const {
    if (!state || number < 1 || number > state->codecs.size() || !state->codecs[number - 1]) return MediaKind::other;
    AVMediaType t = state->codecs[number - 1]->codec_type;
    return t == AVMEDIA_TYPE_VIDEO ? MediaKind::video : t == AVMEDIA_TYPE_AUDIO ? MediaKind::audio : MediaKind::other;
}

bool MediaReader::video_size(uint16_t number, uint32_t* width, uint32_t* height) const {
    if (stream_kind(number) != MediaKind::video) return false;
    const AVCodecContext* c = state->codecs[number - 1].get();
    *width = uint32_t(c->width);
    *height = uint32_t(c->height);
    return true;
}

bool MediaReader::audio_format(uint16_t number, MediaAudioFormat* format) const {
    if (stream_kind(number) != MediaKind::audio) return false;
    const AVCodecContext* c = state->codecs[number - 1].get();
    format->format_tag = 1;
    format->channels = state->out_channels;
    format->rate = uint32_t(c->sample_rate);
    format->bits = 16;
    return true;
}

bool MediaReader::set_range(uint64_t start) {
    if (!state) return false;
    int64_t ts = av_rescale_q(int64_t(start), AVRational{1, 10000000}, AV_TIME_BASE_Q);
    // With ts as both the target and the upper limit, the seek lands at or before the start. drain
    // then drops the frames in between.
    if (avformat_seek_file(state->format.get(), -1, INT64_MIN, ts, ts, 0) < 0 &&
        av_seek_frame(state->format.get(), -1, ts, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Frames from the old position must not leak into the new range. Flushing also takes a decoder
    // out of the drained state that fill leaves at the end of the file, so reading can resume.
    for (auto& c : state->codecs)
        if (c) avcodec_flush_buffers(c.get());
    if (state->resampler) swr_init(state->resampler.get());
    state->pending.clear();
    state->at_end = false;
    state->range_start = start;
    return true;
}

bool MediaReader::next_sample(MediaSample* sample) {
    if (!state) return false;
    state->fill();
    if (state->pending.empty()) return false;
    // Moving the sample into current frees the previous one and keeps the new bytes alive after
    // the queue entry is gone.
    state->current = std::move(state->pending.front());
    state->pending.pop_front();
    sample->stream = state->current.stream;
    sample->time = state->current.time;
    sample->data = state->current.bytes.data();
    sample->size = uint32_t(state->current.bytes.size());
    return true;
}

} // namespace platform
