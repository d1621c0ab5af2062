/*
 * Sets up libswscale contexts through their options, the thread count among them, and runs whole
 * pictures through them. The context keeps that count, and scalePicture reads it back to choose
 * between plain sws_scale and the threaded sws_scale_frame.
 */
#include "media/picture/scaler.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace media {

namespace {

// The rows written are the caller's: the frame that names them to libswscale owns nothing.
void ownNothing(void*, uint8_t*) {}

int threadsOf(SwsContext* scaler) {
  int64_t threads = 1;
  if (av_opt_get_int(scaler, "threads", 0, &threads) < 0) return 1;
  return static_cast<int>(threads);
}

}  // namespace

ScalerPtr makeScaler(int srcWidth, int srcHeight, AVPixelFormat source, int dstWidth, int dstHeight,
                     AVPixelFormat target, int flags, int threads) {
  ScalerPtr scaler(sws_alloc_context());
  if (!scaler) return nullptr;
  SwsContext* s = scaler.get();
  if (av_opt_set_int(s, "srcw", srcWidth, 0) < 0 || av_opt_set_int(s, "srch", srcHeight, 0) < 0 ||
      av_opt_set_int(s, "src_format", source, 0) < 0 || av_opt_set_int(s, "dstw", dstWidth, 0) < 0 ||
      av_opt_set_int(s, "dsth", dstHeight, 0) < 0 || av_opt_set_int(s, "dst_format", target, 0) < 0 ||
      av_opt_set_int(s, "sws_flags", flags, 0) < 0 || av_opt_set_int(s, "threads", threads > 1 ? threads : 1, 0) < 0)
    return nullptr;
  if (sws_init_context(s, nullptr, nullptr) < 0) return nullptr;
  return scaler;
}

int scalePicture(SwsContext* scaler, const AVFrame& picture, uint8_t* const dst[4], const int dstStride[4],
                 int dstHeight) {
  if (threadsOf(scaler) <= 1 || !picture.buf[0])
    return sws_scale(scaler, picture.data, picture.linesize, 0, picture.height, dst, dstStride);
  FramePtr target = makeFrame();
  if (!target) return AVERROR(ENOMEM);
  // Given a destination without a buffer, sws_scale_frame would allocate one and the caller's
  // planes would stay unwritten. One byte over dst[0] is enough to mark the frame as having its
  // memory.
  target->buf[0] = av_buffer_create(dst[0], 1, ownNothing, nullptr, 0);
  if (!target->buf[0]) return AVERROR(ENOMEM);
  for (int i = 0; i < 4; ++i) {
    target->data[i] = dst[i];
    target->linesize[i] = dstStride[i];
  }
  // sws_scale_frame takes the number of rows to write from this height.
  target->height = dstHeight;
  const int result = sws_scale_frame(scaler, target.get(), &picture);
  // A success is turned into the row count, so that callers can compare with dstHeight on either
  // path.
  return result < 0 ? result : dstHeight;
}

}  // namespace media
