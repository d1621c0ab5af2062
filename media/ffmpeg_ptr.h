// FFmpeg objects held by std::unique_ptr with their own free functions. Internal.
#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace media {

// Closes the input file as well as freeing the context, so this suits contexts opened for reading,
// not a muxer's. The call nulls the pointer it is given, which here is only the parameter.
struct InputContextDeleter {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecContextDeleter {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
// Also drops the frame's references to its picture buffers.
struct FrameDeleter {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScalerDeleter {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

using InputContextPtr = std::unique_ptr<AVFormatContext, InputContextDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerDeleter>;

inline FramePtr makeFrame() { return FramePtr(av_frame_alloc()); }
// `frame` emptied and given buffers of its own for a picture of `format` at width x height,
// with the properties of `like` (its times, colour tags and chroma siting) where given. False
// when there is no memory for them.
inline bool newPicture(AVFrame& frame, AVPixelFormat format, int width, int height, const AVFrame* like = nullptr) {
  av_frame_unref(&frame);
  frame.format = format;
  frame.width = width;
  frame.height = height;
  return av_frame_get_buffer(&frame, 0) >= 0 && (!like || av_frame_copy_props(&frame, like) >= 0);
}
inline PacketPtr makePacket() { return PacketPtr(av_packet_alloc()); }

}  // namespace media
