/*
 * Writes an MP4 file through FFmpeg: H.264 video from A8R8G8B8 frames and, when options.audio is
 * set, AAC stereo from interleaved float samples. OpenMp4 builds the encoders and streams and
 * writes the header; AddMp4VideoFrame converts each frame to YUV 4:2:0 and encodes it, while
 * AddMp4Audio queues samples in pending until a whole encoder frame is there. FinishMp4 is called
 * once at the end: it drains both encoders and writes the trailer, and every later add fails. The
 * returned pointer's deleter, CloseWriter, frees the writer and its FFmpeg objects.
 */
#include "platform/video/mp4_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <vector>

// Owns every FFmpeg object of one file; any pointer may still be null when opening stopped part
// way.
struct Mp4Writer {
    Mp4Options options;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    int64_t videoFrames = 0;
    int64_t audioSamples = 0;            // samples handed to the audio encoder
    std::vector<float> pending;          // interleaved stereo not yet a whole encoder frame
    bool headerWritten = false;
    bool finished = false;
};

namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Frees a writer in any state, including one whose opening stopped half way, as the FFmpeg free
// functions accept null pointers. No trailer is written here, so a file never passed to FinishMp4
// stays incomplete.
void CloseWriter(Mp4Writer* w) {
    if (!w) return;
    if (w->format) {
        if (w->format->pb) avio_closep(&w->format->pb);
        avformat_free_context(w->format);
    }
    avcodec_free_context(&w->video);
    avcodec_free_context(&w->audio);
    sws_freeContext(w->scaler);
    av_frame_free(&w->picture);
    av_frame_free(&w->sound);
    av_packet_free(&w->packet);
    delete w;
}

// Writes every packet the encoder has ready; `frame` null drains it.
bool Encode(Mp4Writer& w, AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string& error) {
    // A null frame puts the encoder into draining mode; after that it accepts no more frames.
    int result = avcodec_send_frame(codec, frame);
    if (result < 0) {
        error = std::string("the encoder refused a frame: ") + AvError(result);
        return false;
    }
    for (;;) {
        result = avcodec_receive_packet(codec, w.packet);
        // EAGAIN means the encoder wants more input and EOF that a drain is complete; both end the
        // loop normally.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
        if (result < 0) {
            error = std::string("encoding failed: ") + AvError(result);
            return false;
        }
        // Packets carry times in the codec's time base (1/fps or 1/sample rate); writing the
        // header may have given the stream another time base, so each packet is converted.
        av_packet_rescale_ts(w.packet, codec->time_base, stream->time_base);
        w.packet->stream_index = stream->index;
        // The muxer takes over the packet's data and resets the packet, so the same packet serves
        // the next pass.
        result = av_interleaved_write_frame(w.format, w.packet);
        if (result < 0) {
            error = std::string("cannot write the video file: ") + AvError(result);
            return false;
        }
    }
}

bool OpenVideo(Mp4Writer& w, std::string& error) {
    // By name: another H.264 encoder would ignore the preset and the quality (crf).
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        error = "this FFmpeg has no libx264 encoder (H.264); install an FFmpeg built with libx264";
        return false;
    }
    w.video = avcodec_alloc_context3(codec);
    if (!w.video) {
        error = "out of memory for the H.264 encoder";
        return false;
    }
    AVCodecContext* c = w.video;
    c->width = w.options.width;
    c->height = w.options.height;
    // With a 1/fps time base a frame's pts is simply its index.
    c->time_base = AVRational{1, w.options.fps};
    c->framerate = AVRational{w.options.fps, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // A key frame every two seconds: every 60 frames at 30 fps.
    c->gop_size = w.options.fps * 2;
    // Tags the stream as BT.601 (SMPTE 170M) limited range, the matrix and range the scaler uses
    // by default.
    c->colorspace = AVCOL_SPC_SMPTE170M;
    c->color_primaries = AVCOL_PRI_SMPTE170M;
    c->color_trc = AVCOL_TRC_SMPTE170M;
    c->color_range = AVCOL_RANGE_MPEG;
    // The container keeps the codec setup once in its header rather than in the stream, and this
    // flag asks the encoder for it.
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(c->priv_data, "preset", "veryfast", 0);
    // quality is the x264 crf: lower values give larger files with better pictures.
    av_opt_set_int(c->priv_data, "crf", w.options.quality, 0);
    int result = avcodec_open2(c, codec, nullptr);
    if (result < 0) {
        error = std::string("cannot open the H.264 encoder: ") + AvError(result);
        return false;
    }
    w.videoStream = avformat_new_stream(w.format, nullptr);
    if (!w.videoStream || avcodec_parameters_from_context(w.videoStream->codecpar, c) < 0) {
        error = "out of memory for the video stream";
        return false;
    }
    // Only a request: avformat_write_header may choose another time base.
    w.videoStream->time_base = c->time_base;
    w.videoStream->avg_frame_rate = c->framerate;

    w.picture = av_frame_alloc();
    if (!w.picture) {
        error = "out of memory for a video frame";
        return false;
    }
    w.picture->format = c->pix_fmt;
    w.picture->width = c->width;
    w.picture->height = c->height;
    if (av_frame_get_buffer(w.picture, 0) < 0) {
        error = "out of memory for a video frame";
        return false;
    }
    // A8R8G8B8 words are B, G, R, A bytes in memory.
    w.scaler = sws_getContext(c->width, c->height, AV_PIX_FMT_BGRA, c->width, c->height, AV_PIX_FMT_YUV420P,
                              SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!w.scaler) {
        error = "cannot set up the colour conversion";
        return false;
    }
    return true;
}

bool OpenAudio(Mp4Writer& w, std::string& error) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) {
        error = "this FFmpeg has no AAC encoder";
        return false;
    }
    w.audio = avcodec_alloc_context3(codec);
    if (!w.audio) {
        error = "out of memory for the AAC encoder";
        return false;
    }
    AVCodecContext* c = w.audio;
    // Planar float: each channel has its own plane, which EncodeAudioFrame fills through data[0]
    // and data[1].
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = w.options.sampleRate;
    c->bit_rate = 192000;
    c->time_base = AVRational{1, w.options.sampleRate};
    av_channel_layout_default(&c->ch_layout, 2);
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(c, codec, nullptr);
    if (result < 0) {
        error = std::string("cannot open the AAC encoder: ") + AvError(result);
        return false;
    }
    w.audioStream = avformat_new_stream(w.format, nullptr);
    if (!w.audioStream || avcodec_parameters_from_context(w.audioStream->codecpar, c) < 0) {
        error = "out of memory for the audio stream";
        return false;
    }
    w.audioStream->time_base = c->time_base;

    w.sound = av_frame_alloc();
    if (!w.sound) {
        error = "out of memory for an audio frame";
        return false;
    }
    w.sound->format = c->sample_fmt;
    w.sound->sample_rate = c->sample_rate;
    // The encoder reports its frame size once opened; 1024 is used when it reports 0, and the
    // buffers are sized for this count.
    w.sound->nb_samples = c->frame_size > 0 ? c->frame_size : 1024;
    if (av_channel_layout_copy(&w.sound->ch_layout, &c->ch_layout) < 0 || av_frame_get_buffer(w.sound, 0) < 0) {
        error = "out of memory for an audio frame";
        return false;
    }
    return true;
}

// Encodes `count` stereo frames from the front of `pending` (count <= the encoder's frame size).
bool EncodeAudioFrame(Mp4Writer& w, size_t count, std::string& error) {
    // The encoder may still hold the previous frame's buffer; this gives the frame one of its own
    // before it is overwritten.
    if (av_frame_make_writable(w.sound) < 0) {
        error = "out of memory for an audio frame";
        return false;
    }
    // Equal to the encoder's frame size except for the short last frame FinishMp4 sends.
    w.sound->nb_samples = static_cast<int>(count);
    float* left = reinterpret_cast<float*>(w.sound->data[0]);
    float* right = reinterpret_cast<float*>(w.sound->data[1]);
    for (size_t i = 0; i < count; ++i) {
        left[i] = w.pending[i * 2];
        right[i] = w.pending[i * 2 + 1];
    }
    w.pending.erase(w.pending.begin(), w.pending.begin() + static_cast<ptrdiff_t>(count * 2));
    // Audio pts counts samples: after three frames of 1024 the next pts is 3072.
    w.sound->pts = w.audioSamples;
    w.audioSamples += static_cast<int64_t>(count);
    return Encode(w, w.audio, w.audioStream, w.sound, error);
}

}  // namespace

std::unique_ptr<Mp4Writer, void (*)(Mp4Writer*)> OpenMp4(const std::string& path, const Mp4Options& options,
                                                        std::string& error) {
    // The deleter frees whatever has been built, so each early return below cleans up by dropping
    // the writer.
    std::unique_ptr<Mp4Writer, void (*)(Mp4Writer*)> writer(new Mp4Writer, CloseWriter);
    Mp4Writer& w = *writer;
    w.options = options;
    // 4:2:0 halves both chroma dimensions, so width and height must be even.
    if (options.width < 16 || options.height < 16 || options.width > 4096 || options.height > 4096 ||
        options.width % 2 || options.height % 2 || options.fps < 1 || options.fps > 240) {
        error = "unsupported video size or rate";
        return {nullptr, CloseWriter};
    }
    av_log_set_level(AV_LOG_ERROR);
    int result = avformat_alloc_output_context2(&w.format, nullptr, "mp4", path.c_str());
    if (result < 0 || !w.format) {
        error = std::string("cannot set up an MP4 file: ") + AvError(result);
        return {nullptr, CloseWriter};
    }
    w.packet = av_packet_alloc();
    if (!w.packet) {
        error = "out of memory for a video packet";
        return {nullptr, CloseWriter};
    }
    if (!OpenVideo(w, error)) return {nullptr, CloseWriter};
    if (options.audio && !OpenAudio(w, error)) return {nullptr, CloseWriter};
    result = avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (result < 0) {
        error = "cannot write " + path + ": " + AvError(result);
        return {nullptr, CloseWriter};
    }
    result = avformat_write_header(w.format, nullptr);
    if (result < 0) {
        error = "cannot write " + path + ": " + AvError(result);
        return {nullptr, CloseWriter};
    }
    w.headerWritten = true;
    return writer;
}

bool AddMp4VideoFrame(Mp4Writer& w, const uint32_t* argb, std::string& error) {
    // After FinishMp4 every add fails and leaves error untouched.
    if (w.finished) return false;
    if (av_frame_make_writable(w.picture) < 0) {
        error = "out of memory for a video frame";
        return false;
    }
    // The frame is width x height words, top row first, each row width * 4 bytes.
    const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(argb)};
    const int stride[1] = {w.options.width * 4};
    sws_scale(w.scaler, source, stride, 0, w.options.height, w.picture->data, w.picture->linesize);
    w.picture->pts = w.videoFrames++;
    return Encode(w, w.video, w.videoStream, w.picture, error);
}

bool AddMp4Audio(Mp4Writer& w, const float* samples, size_t frames, std::string& error) {
    // False without a message when the file has no audio stream.
    if (w.finished || !w.audio) return false;
    // frames counts stereo pairs, two floats each.
    w.pending.insert(w.pending.end(), samples, samples + frames * 2);
    const size_t frameSize = static_cast<size_t>(w.audio->frame_size > 0 ? w.audio->frame_size : 1024);
    // With a frame size of 1024, 2500 queued floats make one frame of 2048 floats and leave 452
    // waiting.
    while (w.pending.size() >= frameSize * 2)
        if (!EncodeAudioFrame(w, frameSize, error)) return false;
    return true;
}

bool FinishMp4(Mp4Writer& w, std::string& error) {
    if (w.finished) return false;
    // Set first, so a failed finish cannot be repeated and later adds are refused.
    w.finished = true;
    if (!Encode(w, w.video, w.videoStream, nullptr, error)) return false;
    if (w.audio) {
        // The leftover samples go out as one short frame: 452 floats make 226 samples.
        if (!w.pending.empty() && !EncodeAudioFrame(w, w.pending.size() / 2, error)) return false;
        if (!Encode(w, w.audio, w.audioStream, nullptr, error)) return false;
    }
    int result = av_write_trailer(w.format);
    if (result < 0) {
        error = std::string("cannot complete the video file: ") + AvError(result);
        return false;
    }
    // Closing flushes the last bytes, so its failure is reported as well.
    result = avio_closep(&w.format->pb);
    if (result < 0) {
        error = std::string("cannot complete the video file: ") + AvError(result);
        return false;
    }
    return true;
}
