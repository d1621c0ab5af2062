// A movie's first video stream for the command-line render, read by the window's frame reader.
#include <cmath>
#include <utility>

#include "media/movie/movie_source.h"
#include "media/movie/open_failure.h"
#include "media/picture/dib_format.h"
#include "media/picture/picture_converter.h"
#include "media/reading/frame_reader.h"
#include "media/reading/listed_frames.h"
#include "media/reading/read_ahead.h"
#include "media/thread_budget.h"
#include "media/timing/conformed_frames.h"
#include "media/timing/frame_spacing.h"
#include "media/timing/frame_times.h"

extern "C" {
#include <libavutil/mastering_display_metadata.h>
#include <libavutil/pixdesc.h>
}

namespace media {

namespace {

// A conformed stream's frame numbers are held in memory: some 80 MB at most, four days at 30
// frames per second. A damaged file whose times jump by years cannot ask for more.
constexpr size_t kMostConformedFrames = 10'000'000;

// Frames decoded ahead of the one a render composes: enough to keep the decoding busy while a
// frame is encoded, few enough that memory stays flat.
constexpr size_t kRenderFramesAhead = 3;

}  // namespace

std::unique_ptr<MovieSource> MovieSource::open(const std::string& path, std::string& reason,
                                               MovieSourceOptions options) {
  return openFrom(MovieInput(path), reason, options);
}

std::unique_ptr<MovieSource> MovieSource::openInMemory(std::span<const uint8_t> bytes, std::string& reason,
                                                       MovieSourceOptions options) {
  return openFrom(MovieInput::inMemory(bytes), reason, options);
}

// Both ways of opening meet here. The reader's status is turned into words for a video stream, and
// on failure no source is made, so every MovieSource starts out with an open reader.
std::unique_ptr<MovieSource> MovieSource::openFrom(const MovieInput& input, std::string& reason,
                                                   MovieSourceOptions options) {
  std::unique_ptr<FrameReader> reader;
  // Each source decodes on its share of the render's threads.
  const Status result = FrameReader::openMovie(
      input, reader,
      PictureOptions{
          .deinterlace = options.deinterlace, .decoderThreads = jobThreads().decoder, .keepHdr = options.keepHdr});
  if (result != Status::Ok) {
    reason = openFailure(result, MovieStream::Video);
    return nullptr;
  }
  // Plain new, because std::make_unique cannot reach the private constructor. The input is kept
  // beside the reader, as frameTimes() reads the times from it and not through the reader.
  return std::unique_ptr<MovieSource>(new MovieSource(std::move(reader), input));
}

MovieSource::MovieSource(std::unique_ptr<FrameReader> reader, MovieInput input)
    : m_reader(std::move(reader)), m_input(std::move(input)) {}
// Defined here, where FrameReader is a complete type; the header only declares it, and unique_ptr
// needs the whole type to delete it.
MovieSource::~MovieSource() = default;

long MovieSource::start() const { return m_reader->start(); }
long MovieSource::length() const { return m_reader->length(); }
int MovieSource::width() const { return m_reader->width(); }
int MovieSource::height() const { return m_reader->height(); }
size_t MovieSource::imageBytes() const { return bgr24ImageBytes(width(), height()); }
FrameRate MovieSource::frameRate() const {
  const AVRational rate = m_reader->frameRate();
  return FrameRate{rate.num, rate.den};
}

std::string MovieSource::hdrKind() { return dynamicRangeName(m_reader->dynamicRange()); }

// The transfer comes from the reader, the display and light levels from the first picture's side
// data. When that picture cannot be read, the transfer is still returned, without the rest.
HdrSignal MovieSource::hdrSignal() {
  HdrSignal signal;
  const DynamicRange range = m_reader->dynamicRange();
  signal.transfer = range == DynamicRange::Pq    ? HdrTransfer::Pq
                    : range == DynamicRange::Hlg ? HdrTransfer::Hlg
                                                 : HdrTransfer::None;
  FramePtr first = makeFrame();
  // A standard-range stream leaves here before anything is decoded.
  if (!signal.hdr() || !first || start() < INT32_MIN || start() > INT32_MAX ||
      m_reader->readPicture(static_cast<int32_t>(start()), *first) != Status::Ok)
    return signal;
  if (const AVFrameSideData* data = av_frame_get_side_data(first.get(), AV_FRAME_DATA_MASTERING_DISPLAY_METADATA)) {
    const auto& stated = *reinterpret_cast<const AVMasteringDisplayMetadata*>(data->data);
    // Primaries and luminance are taken together or not at all, so a display stated by half is
    // never passed on.
    if (stated.has_primaries && stated.has_luminance) {
      MasteringDisplay display;
      // Whole numbers in units of 1/50000 for chromaticities and 1/10000 cd/m² for luminance: a
      // primary of 0.708 becomes 35400, a peak of 1000 cd/m² becomes 10000000.
      const auto in = [](AVRational value, int units) { return static_cast<int>(std::lround(av_q2d(value) * units)); };
      for (int c = 0; c < 3; ++c)
        for (int xy = 0; xy < 2; ++xy) display.primaries[c][xy] = in(stated.display_primaries[c][xy], 50000);
      for (int xy = 0; xy < 2; ++xy) display.whitePoint[xy] = in(stated.white_point[xy], 50000);
      display.minLuminance = in(stated.min_luminance, 10000);
      display.maxLuminance = in(stated.max_luminance, 10000);
      signal.display = display;
    }
  }
  if (const AVFrameSideData* data = av_frame_get_side_data(first.get(), AV_FRAME_DATA_CONTENT_LIGHT_LEVEL)) {
    const auto& stated = *reinterpret_cast<const AVContentLightMetadata*>(data->data);
    signal.light = ContentLight{stated.MaxCLL, stated.MaxFALL};
  }
  return signal;
}

bool MovieSource::deinterlaced() const { return m_reader->deinterlaced(); }

FieldOrder MovieSource::fieldOrder() {
  // Any other order the reader reports, an unknown one included, counts as progressive.
  switch (m_reader->shownFieldOrder()) {
    case AV_FIELD_TT: return FieldOrder::TopFirst;
    case AV_FIELD_BB: return FieldOrder::BottomFirst;
    default: return FieldOrder::Progressive;
  }
}

bool MovieSource::read(long frame, uint8_t* image) {
  // The reader takes 32-bit frame numbers, while long may hold 64 bits. Without this test frame
  // 4294967296 would be cut to 0 and the wrong picture returned as a success.
  if (frame < INT32_MIN || frame > INT32_MAX) return false;
  return m_reader->read(static_cast<int32_t>(frame), image) == Status::Ok;
}

bool MovieSource::readPicture(long frame, MoviePicture& picture) {
  // A picture that is shown turned is handed on only as an image.
  return m_reader->storedUpright() && readShownPicture(frame, picture);
}

bool MovieSource::readShownPicture(long frame, MoviePicture& picture) {
  // A picture that was moved from has no frame to decode into, so it is refused here.
  if (frame < INT32_MIN || frame > INT32_MAX || !picture.m_frame) return false;
  if (m_reader->readPicture(static_cast<int32_t>(frame), *picture.m_frame) == Status::Ok &&
      m_reader->makeShown(*picture.m_frame) == Status::Ok)
    return true;
  // Decoding may have worked and makeShown() failed, so the frame is let go; otherwise the caller
  // would hold a picture not yet fit to show.
  av_frame_unref(picture.m_frame);
  return false;
}

PixelAspect MovieSource::pixelAspect() {
  const AVRational aspect = m_reader->pixelAspect();
  return PixelAspect{aspect.num, aspect.den};
}

std::optional<ColourMatrix> MovieSource::pictureMatrix() {
  MoviePicture first;
  // Goes through readPicture(), so a stream shown turned gives no matrix, just as it hands out no
  // pictures.
  if (!readPicture(start(), first)) return std::nullopt;
  return yuvMatrixOf(static_cast<AVPixelFormat>(first.m_frame->format), first.m_frame->colorspace);
}

std::string MovieSource::pictureFormat() {
  // Turned or not: its pictures keep their depth either way when they are made into an
  // output's frames (readAhead's shape).
  MoviePicture first;
  if (!readShownPicture(start(), first)) return "";
  const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(first.m_frame->format));
  // FFmpeg returns null for a format it has no name for, and a std::string cannot be built from
  // null.
  return name ? name : "";
}

std::unique_ptr<MovieFrames> MovieSource::readAhead(std::vector<long> frames, int width, int height, bool pictures,
                                                    bool aboveWhite, std::optional<PictureTarget> shape) {
  // Counted before the list is moved into the schedule, which leaves the vector without its
  // frames.
  const auto count = static_cast<int64_t>(frames.size());
  auto schedule = std::make_unique<ListedFrames>(std::move(frames), kRenderFramesAhead);
  // Works on this source's own reader, by reference. The source must therefore outlive the
  // returned frames, and must not be read from elsewhere while they run.
  auto ahead = std::make_unique<ReadAhead>(*m_reader, std::move(schedule),
                                           ReadAhead::Making{width, height, pictures, aboveWhite, shape});
  return std::unique_ptr<MovieFrames>(new MovieFrames(std::move(ahead), count));
}

bool MovieSource::read(long frame, int width, int height, uint8_t* image) {
  if (frame < INT32_MIN || frame > INT32_MAX) return false;
  return m_reader->readScaled(static_cast<int32_t>(frame), width, height, image) == Status::Ok;
}

const FrameTimes* MovieSource::frameTimes() {
  if (!m_timesRead) {
    // Set before the attempt, so a failure is remembered as well: m_times stays null and later
    // calls return at once without going through the file again.
    m_timesRead = true;
    auto times = std::make_unique<FrameTimes>();
    if (readFrameTimes(m_input, length(), *times) == Status::Ok) m_times = std::move(times);
  }
  return m_times.get();
}

HeldFrameRate MovieSource::heldFrameRate() {
  const FrameTimes* times = frameTimes();
  // The namespace is spelled out because the member function of the same name would hide the free
  // one.
  HeldFrameRate held = times ? media::heldFrameRate(*times) : HeldFrameRate{};
  // One test for two cases: times that could not be read, and times that span nothing, as with a
  // single frame. Both fall back to the stated rate.
  if (held.average <= 0) held = HeldFrameRate{frameRate().value(), false};
  return held;
}

bool MovieSource::framesAtRate(FrameRate rate, std::vector<long>& frames, std::string& reason) {
  frames.clear();
  const FrameTimes* times = frameTimes();
  if (!times) {
    reason = "cannot be conformed: its frame times cannot be read";
    return false;
  }
  // The limit is passed in so that the list is bounded while it is made, before damaged times can
  // use up memory.
  if (!conformFrames(*times, AVRational{rate.num, rate.den}, kMostConformedFrames, frames)) {
    reason = "cannot be conformed: at the output's rate it would last more than " +
             std::to_string(kMostConformedFrames) + " frames";
    return false;
  }
  // conformFrames() counts from the first frame as 0, read() from start(): in a stream that starts
  // at 5, entry 0 becomes 5.
  for (long& frame : frames) frame += start();
  return true;
}

bool MovieSource::frameSeconds(long frame, double& seconds) {
  const FrameTimes* times = frameTimes();
  if (!times) return false;
  seconds = presentedSeconds(*times, frame);
  return true;
}

bool MovieSource::conformedFrameSeconds(long frame, FrameRate rate, double& seconds) {
  const FrameTimes* times = frameTimes();
  // A rate that is zero or negative in either part is refused, as a tick of it would have no
  // usable length.
  if (rate.num <= 0 || rate.den <= 0 || !times) return false;
  seconds = conformedSeconds(*times, frame, AVRational{rate.num, rate.den});
  return true;
}

bool MovieSource::firstFrameAfter(double seconds, long& frame) {
  const FrameTimes* times = frameTimes();
  // An empty list has no front() to measure from.
  if (!times || times->times.empty()) return false;
  // Times are stored in the stream's units; a microsecond short of a frame's time is that frame,
  // for times written to the microsecond.
  const double tick = av_q2d(times->timeBase);
  // Times are compared relative to the first frame, so a stream whose clock starts late gives the
  // same answer as one starting at zero.
  const double first = static_cast<double>(times->times.front()) * tick;
  // Takes the first match in list order. With a 1/90000 time base and a second frame at 3003, that
  // frame shows after 0.0333667 s; asked for 0.033367, the microsecond's slack still finds it,
  // where an exact comparison would go on to the third.
  const auto found = std::find_if(times->times.begin(), times->times.end(),
                                  [&](int64_t t) { return static_cast<double>(t) * tick - first >= seconds - 1e-6; });
  // The position in the list is added to the number of its first frame. Finding none still returns
  // true, with the number just past the last frame, so callers must check for it before reading.
  frame = found == times->times.end() ? start() + length() : times->first + (found - times->times.begin());
  return true;
}

}  // namespace media
