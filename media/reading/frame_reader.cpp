/*
 * Turns a frame number into a 24-bit image by joining a decoder loop, a numbering that finds the
 * picture, an HDR step and a converter. Opening builds these in a fixed order, since the
 * numbering's first decode supplies the size that the shown size is worked out from. A read then
 * checks the number, asks the numbering for the picture, brings an HDR one to SDR in a single
 * shared frame, and converts the result. Reading moves the decoder and reuses that shared frame,
 * so even the queries that fetch the first picture change state, and the class takes no lock.
 */
#include "media/reading/frame_reader.h"

#include <algorithm>
#include <utility>

#include "media/picture/dib_format.h"
#include "media/reading/avi_numbering.h"
#include "media/reading/presentation_numbering.h"
#include "media/thread_budget.h"
#include "media/timing/stream_frame_rate.h"

namespace media {

namespace {

// FFmpeg writes an unknown aspect as 0/1, so a zero on either side counts as unset. This also
// keeps a zero out of the denominator when the aspect is inverted.
bool isAspect(AVRational aspect) { return aspect.num > 0 && aspect.den > 0; }

}  // namespace

Status FrameReader::open(const std::string& path, int videoNumber, std::unique_ptr<FrameReader>& reader) {
  return open(MovieInput(path), videoNumber, reader);
}

Status FrameReader::openMovie(const std::string& path, std::unique_ptr<FrameReader>& reader, PictureOptions options) {
  return openMovie(MovieInput(path), reader, options);
}

Status FrameReader::open(const MovieInput& source, int videoNumber, std::unique_ptr<FrameReader>& reader) {
  // The caller's old reader goes first, so a failure leaves the pointer empty rather than holding
  // the previous movie. The new one is handed over only once it has opened completely.
  reader.reset();
  std::unique_ptr<FrameReader> made(new FrameReader());
  const Status result = made->openFile(source, videoNumber, PictureOptions{.decoderThreads = jobThreads().decoder});
  if (result == Status::Ok) reader = std::move(made);
  return result;
}

Status FrameReader::openMovie(const MovieInput& source, std::unique_ptr<FrameReader>& reader, PictureOptions options) {
  reader.reset();
  std::unique_ptr<FrameReader> made(new FrameReader());
  const Status result = made->openFile(source, 0, options);
  if (result == Status::Ok) reader = std::move(made);
  return result;
}

AVRational FrameReader::frameRate() const { return streamFrameRate(m_loop.stream(), m_loop.isAvi()); }

Status FrameReader::openFile(const MovieInput& source, int videoNumber, PictureOptions options) {
  // A thread count of 0 or less becomes 1, so FFmpeg's "0 means choose for me" cannot be requested
  // through the options.
  if (const Status result = m_loop.open(source, {AVMEDIA_TYPE_VIDEO, videoNumber}, std::max(1, options.decoderThreads));
      result != Status::Ok)
    return result;
  m_keepHdr = options.keepHdr;
  // This has to come before begin(), which decodes the first picture.
  if (options.deinterlace) {
    const AVCodecParameters& stored = *m_loop.stream().codecpar;
    m_loop.deinterlace(conversionThreads(stored.width, stored.height));
  }
  // An AVI file keeps the stream's own numbering whichever way it is opened.
  if (m_loop.isAvi())
    m_numbering = std::make_unique<AviNumbering>(m_loop, videoNumber);
  else
    m_numbering = std::make_unique<PresentationNumbering>(m_loop);
  if (const Status result = m_numbering->begin(); result != Status::Ok) return result;
  const Orientation orientation = streamOrientation(m_loop.stream());
  m_converter = PictureConverter(orientation);
  const int stored = m_numbering->width(), storedHeight = m_numbering->height();
  m_width = orientation.shownWidth(stored, storedHeight);
  m_height = orientation.shownHeight(stored, storedHeight);
  // The limits are applied to the size after turning, as that is the size callers allocate for.
  if (m_width <= 0 || m_height <= 0 || beyondLargestImage(m_width, m_height) || bgr24ImageBytes(m_width, m_height) == 0)
    return Status::BadFormat;
  return Status::Ok;
}

bool FrameReader::holds(int32_t frame) const {
  // The sum is made in 64 bits so that it cannot overflow near the largest int32_t. With start 5
  // and length 10, frames 5 to 14 are held and 15 is not.
  return frame >= start() && static_cast<int64_t>(frame) < static_cast<int64_t>(start()) + length();
}

const AVFrame* FrameReader::shownPicture(int32_t frame) {
  const AVFrame* picture = m_numbering->find(frame);
  if (!picture || dynamicRangeOf(picture->color_trc) == DynamicRange::Standard) return picture;
  // Reading the same HDR frame again, at another size for example, reuses the SDR picture already
  // made. The number is recorded only after a conversion succeeds, so a failed one is never taken
  // for a result.
  if (m_sdrFrame == frame) return m_sdr.get();
  if (toSdr(*picture) != Status::Ok) return nullptr;
  m_sdrFrame = frame;
  return m_sdr.get();
}

DynamicRange FrameReader::dynamicRange() {
  const DynamicRange tagged = dynamicRangeOf(m_loop.stream().codecpar->color_trc);
  if (tagged != DynamicRange::Standard) return tagged;
  const AVFrame* first = m_numbering->find(start());
  return first ? dynamicRangeOf(first->color_trc) : DynamicRange::Standard;
}

Status FrameReader::read(int32_t frame, uint8_t* dst) {
  if (!holds(frame)) return Status::BadParam;
  const AVFrame* picture = shownPicture(frame);
  // A failed HDR conversion also arrives here as a null picture, so it is reported as FileRead,
  // whereas toDib passes on the conversion's own status.
  return picture ? m_converter.toDib(*picture, m_width, m_height, dst) : Status::FileRead;
}

AVFieldOrder FrameReader::shownFieldOrder() {
  const AVFrame* first = m_numbering->find(start());
  if (m_loop.deinterlacing()) return AV_FIELD_PROGRESSIVE;
  bool topFirst = false;
  if (first && first->interlaced_frame) {
    topFirst = first->top_field_first != 0;
  } else {
    // The order the fields are shown in: a top field first for TT and BT (bottom coded first).
    const AVFieldOrder tagged = m_loop.stream().codecpar->field_order;
    if (!isInterlacedOrder(tagged)) return AV_FIELD_PROGRESSIVE;
    topFirst = tagged == AV_FIELD_TT || tagged == AV_FIELD_BT;
  }
  const Orientation orientation = m_converter.orientation();
  // After a quarter turn the stored rows are columns, so the two fields no longer alternate from
  // row to row.
  if (orientation.transpose) return AV_FIELD_PROGRESSIVE;
  // Rows counted from the bottom: of an even height, the top row is odd now.
  if (orientation.mirrorY && m_numbering->height() % 2 == 0) topFirst = !topFirst;
  return topFirst ? AV_FIELD_TT : AV_FIELD_BB;
}

AVRational FrameReader::pixelAspect() {
  if (m_pixelAspectKnown) return m_pixelAspect;
  // Set before the search, so that a stream with no usable aspect settles on 1:1 and is not
  // searched again at each call.
  m_pixelAspectKnown = true;
  // The container's word overrides the picture's, as in the ffmpeg program. An AVI file's
  // header says nothing of the picture's: its first picture does.
  const AVStream& stream = m_loop.stream();
  AVRational aspect = stream.sample_aspect_ratio;
  if (!isAspect(aspect)) aspect = stream.codecpar->sample_aspect_ratio;
  if (!isAspect(aspect))
    if (const AVFrame* first = m_numbering->find(start())) aspect = first->sample_aspect_ratio;
  if (isAspect(aspect)) {
    av_reduce(&aspect.num, &aspect.den, aspect.num, aspect.den, INT32_MAX);
    // A quarter turn exchanges width and height, so 4:3 pixels are shown as 3:4.
    m_pixelAspect = m_converter.orientation().transpose ? av_inv_q(aspect) : aspect;
  }
  return m_pixelAspect;
}

Status FrameReader::readScaled(int32_t frame, int width, int height, uint8_t* dst) {
  if (!holds(frame) || width <= 0 || height <= 0 || beyondLargestImage(width, height)) return Status::BadParam;
  const AVFrame* picture = shownPicture(frame);
  return picture ? m_converter.toDib(*picture, width, height, dst) : Status::FileRead;
}

Status FrameReader::toDib(const AVFrame& picture, int width, int height, uint8_t* dst) {
  if (width <= 0 || height <= 0 || beyondLargestImage(width, height)) return Status::BadParam;
  if (dynamicRangeOf(picture.color_trc) == DynamicRange::Standard)
    return m_converter.toDib(picture, width, height, dst);
  // The picture comes without a frame number, so it is converted on every call, and doing so
  // discards the SDR picture kept for shownPicture.
  if (const Status made = toSdr(picture); made != Status::Ok) return made;
  return m_converter.toDib(*m_sdr, width, height, dst);
}

Status FrameReader::readPicture(int32_t frame, AVFrame& picture) {
  // Emptied first because av_frame_ref needs a blank destination, and so that every error return
  // leaves the caller with no picture.
  av_frame_unref(&picture);
  if (!holds(frame)) return Status::BadParam;
  const AVFrame* found = m_numbering->find(frame);
  if (!found) return Status::FileRead;
  // The numbering's picture is valid only until its next find(). The new reference keeps the data
  // alive beyond that, without copying the pixels.
  return av_frame_ref(&picture, found) < 0 ? Status::Memory : Status::Ok;
}

Status FrameReader::makeShown(AVFrame& picture, HdrToSdr::Headroom headroom) {
  if (m_keepHdr || dynamicRangeOf(picture.color_trc) == DynamicRange::Standard) return Status::Ok;
  if (const Status made = toSdr(picture, headroom); made != Status::Ok) return made;
  // The HDR picture is released only after the conversion has read it, so on failure the caller
  // still has it. The unref is needed because av_frame_move_ref overwrites its destination without
  // freeing it. The move leaves m_sdr blank, which is harmless to later reads because toSdr has
  // already cleared m_sdrFrame.
  av_frame_unref(&picture);
  av_frame_move_ref(&picture, m_sdr.get());
  return Status::Ok;
}

Status FrameReader::toSdr(const AVFrame& picture, HdrToSdr::Headroom headroom) {
  // Cleared before anything can fail, since m_sdr is about to be overwritten and must not pass for
  // the frame it held before. shownPicture sets the number again when it knows it.
  m_sdrFrame = -1;
  if (!m_sdr && !(m_sdr = makeFrame())) return Status::Memory;
  return (headroom == HdrToSdr::Headroom::None ? m_toSdr : m_toSdrAboveWhite).convert(picture, *m_sdr);
}

}  // namespace media
