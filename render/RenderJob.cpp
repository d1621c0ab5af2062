#include "render/RenderJob.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "alternation/Alternation.h"
#include "media/picture/dib_format.h"
#include "render/CodecTable.h"
#include "render/FitLayout.h"
#include "render/FrameCanvas.h"
#include "render/PreflightCheck.h"
#include "render/RateWarning.h"
#include "render/SourceFrames.h"

namespace duvo::render {

using media::MovieOutput;
using media::MovieSource;

namespace {

// Frames decoded ahead of the one being composed, per source: enough to keep the decoding busy
// while a frame is encoded, few enough that memory stays flat.
constexpr size_t kFramesAhead = 3;

struct DecodedFrame {
  long frame = 0;
  bool read = false;
  std::vector<uint8_t> image;   // the frame as a 24-bit image, or
  media::MoviePicture picture;  // as its decoder gave it
};

// A queue between two threads that blocks when empty and can be closed to wake both sides.
template <class T>
class Channel {
 public:
  void push(T value) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_items.push_back(std::move(value));
    }
    m_changed.notify_all();
  }
  // False once closed and empty.
  bool pop(T& value) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_items.empty() || m_closed; });
    if (m_items.empty()) return false;
    value = std::move(m_items.front());
    m_items.pop_front();
    return true;
  }
  void close() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_closed = true;
    }
    m_changed.notify_all();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<T> m_items;
  bool m_closed = false;
};

// Decodes, on a thread of its own, the frames of one source that the output takes from it, in
// order, into a fixed set of buffers that the composer hands back.
class SourceDecoder {
 public:
  // Images of width x height, the source's frames scaled when that is another size. With
  // `pictures`, frames are handed on as their decoder gave them.
  SourceDecoder(MovieSource& source, std::vector<long> frames, bool pictures, int width, int height)
      : m_source(source),
        m_frames(std::move(frames)),
        m_pictures(pictures),
        m_width(width),
        m_height(height),
        m_imageBytes(static_cast<size_t>(media::bgr24RowBytes(width)) * height) {
    for (size_t i = 0; i < kFramesAhead + 1; ++i) {
      DecodedFrame buffer;
      if (!pictures) buffer.image.resize(m_imageBytes);
      m_free.push(std::move(buffer));
    }
    m_thread = std::thread([this] { decodeAll(); });
  }
  ~SourceDecoder() {
    m_free.close();
    m_ready.close();
    m_thread.join();
  }

  bool next(DecodedFrame& frame) { return m_ready.pop(frame); }
  void giveBack(DecodedFrame frame) { m_free.push(std::move(frame)); }

 private:
  void decodeAll() {
    try {
      for (long number : m_frames) {
        DecodedFrame buffer;
        if (!m_free.pop(buffer)) return;  // the render stopped
        buffer.frame = number;
        buffer.read = m_pictures && m_source.readPicture(number, buffer.picture);
        // A picture of another size than the stream's first (the stream changed size) goes the
        // way of every other frame: scaled into a 24-bit image of the size asked for.
        if (!buffer.read || buffer.picture.width() != m_width || buffer.picture.height() != m_height) {
          buffer.picture.clear();
          buffer.image.resize(m_imageBytes);
          buffer.read = m_source.read(number, m_width, m_height, buffer.image.data());
        }
        m_ready.push(std::move(buffer));
      }
    } catch (...) {
      // Out of memory here ends the frames on offer; the composer finishes the file.
      m_ready.close();
    }
  }

  MovieSource& m_source;
  std::vector<long> m_frames;
  bool m_pictures;
  // The images' size, worked out before the thread starts.
  int m_width;
  int m_height;
  size_t m_imageBytes;
  Channel<DecodedFrame> m_free;
  Channel<DecodedFrame> m_ready;
  std::thread m_thread;
};

}  // namespace

struct RenderJob::State {
  RenderRequest request;
  std::unique_ptr<MovieSource> first;
  std::unique_ptr<MovieSource> second;
  std::unique_ptr<MovieOutput> output;
  RenderCodec codec;
  int width = 0;  // the output's frame size
  int height = 0;
  std::vector<std::string> warnings;
  SourceFrames firstFrames;  // which of its frames each frame of the run shows
  SourceFrames secondFrames;
  long start = 0;  // the second source's range, which the run covers
  long end = 0;
};

RenderJob::RenderJob(std::unique_ptr<State> state) : m_state(std::move(state)) {}
RenderJob::~RenderJob() = default;

std::unique_ptr<RenderJob> RenderJob::prepare(const RenderRequest& request, std::string& error) {
  auto state = std::make_unique<State>();
  state->request = request;
  if (request.interval < 1) {
    error = "the interval must be at least 1";
    return nullptr;
  }
  if (!checkRenderRequest(request, error)) return nullptr;
  std::string reason;
  state->first = MovieSource::open(request.first, reason);
  if (!state->first) {
    error = request.first + ": " + reason;
    return nullptr;
  }
  state->second = MovieSource::open(request.second, reason);
  if (!state->second) {
    error = request.second + ": " + reason;
    return nullptr;
  }
  state->firstFrames = SourceFrames(*state->first);
  state->secondFrames = SourceFrames(*state->second);
  if (request.conform) {
    if (!state->firstFrames.conform(*state->first, request.settings.rate, reason)) {
      error = request.first + ": " + reason;
      return nullptr;
    }
    if (!state->secondFrames.conform(*state->second, request.settings.rate, reason)) {
      error = request.second + ": " + reason;
      return nullptr;
    }
  } else {
    const media::FrameRate firstRate = state->first->frameRate(), secondRate = state->second->frameRate();
    for (std::string warning : {rateWarning(request.first, firstRate, request.settings.rate, secondRate),
                                rateWarning(request.second, secondRate, request.settings.rate, firstRate)})
      // The same file given twice is told of once.
      if (!warning.empty() && (state->warnings.empty() || state->warnings.back() != warning))
        state->warnings.push_back(warning);
  }
  state->start = state->secondFrames.start();
  state->end = state->secondFrames.end();
  if (RecordedFrameCount(state->start, state->end) == 0) {
    error = request.second + ": has too few frames: the output would hold none";
    return nullptr;
  }
  // The recording takes the first source's frame size, unless one is asked for.
  const int width = state->width = request.width > 0 ? request.width : state->first->width();
  const int height = state->height = request.height > 0 ? request.height : state->first->height();
  const bool codecFound = request.codec.empty() ? defaultRenderCodec(request.output, width, height, state->codec)
                                                : findRenderCodec(request.codec, state->codec);
  if (!codecFound) {
    error = request.output + ": no codec of this build can write " + std::to_string(width) + " x " +
            std::to_string(height) + " frames into it";
    return nullptr;
  }
  state->request.settings.code = state->codec.codec.code;
  if (const std::string slow = slowCodecWarning(state->codec, width, height); !slow.empty())
    state->warnings.push_back(slow);
  std::unique_ptr<media::MovieSound> sound;
  if (!openRenderSound(request.audio, *state->first, *state->second, FirstRecordedFrame(state->start),
                       request.conform ? &request.settings.rate : nullptr, sound, error))
    return nullptr;
  state->output = MovieOutput::create(request.output, width, height, state->request.settings, reason, std::move(sound));
  if (!state->output) {
    error = request.output + ": " + reason;
    return nullptr;
  }
  return std::unique_ptr<RenderJob>(new RenderJob(std::move(state)));
}

const std::vector<std::string>& RenderJob::warnings() const { return m_state->warnings; }

RenderSummary RenderJob::summary() const {
  const State& s = *m_state;
  return RenderSummary{s.width, s.height, s.request.settings.rate, s.codec.codec.code, s.output->soundCodec()};
}

long RenderJob::totalFrames() const { return RecordedFrameCount(m_state->start, m_state->end); }

long RenderJob::framesWritten() const { return m_state->output->framesAppended(); }

bool RenderJob::run(const std::atomic<bool>& stop, const std::function<void(long)>& progress, std::string& error) {
  State& s = *m_state;
  MovieSource& first = *s.first;
  MovieSource& second = *s.second;
  const bool fit = s.request.fit;
  std::unique_ptr<FrameCanvas> canvas = makeFrameCanvas(fit, s.width, s.height);
  {
    // Loading the second source showed its first frame in the view.
    std::vector<uint8_t> shown(second.imageBytes());
    if (second.read(s.secondFrames.sourceFrame(s.start), shown.data()))
      canvas->showInView(shown.data(), second.width(), second.height());
  }
  // The size each source's images are read at: as shown, or fitted into the canvas. Asked once
  // here: the sources belong to their decoding threads from now on.
  const auto imageSize = [&](MovieSource& source) {
    if (!fit) return FitRect{0, 0, source.width(), source.height()};
    const media::PixelAspect aspect = source.pixelAspect();
    return fitIntoCanvas(source.width(), source.height(), aspect.num, aspect.den, s.width, s.height);
  };
  const FitRect firstSize = imageSize(first), secondSize = imageSize(second);
  const int firstWidth = firstSize.width, firstHeight = firstSize.height;
  const int secondWidth = secondSize.width, secondHeight = secondSize.height;
  // Pictures go on as decoded only when they are the output's frame as they are.
  const bool firstPictures =
      s.output->takesPictures(firstWidth, firstHeight) && firstWidth == first.width() && firstHeight == first.height();
  const bool secondPictures = s.output->takesPictures(secondWidth, secondHeight) && secondWidth == second.width() &&
                              secondHeight == second.height();

  const long firstFrame = FirstRecordedFrame(s.start);
  std::vector<long> fromFirst, fromSecond;
  for (long f = firstFrame; f < s.end; ++f) {
    if (RecordedFrameFromSecondSource(f, s.request.interval))
      fromSecond.push_back(s.secondFrames.sourceFrame(f));
    else
      fromFirst.push_back(s.firstFrames.sourceFrame(f));
  }

  bool appended = true;
  {
    // A source of the output's size goes to an encoder of YUV without the trip through a 24-bit
    // image; it covers the canvas whole, so the canvas is the picture.
    SourceDecoder firstDecoder(first, std::move(fromFirst), firstPictures, firstWidth, firstHeight);
    SourceDecoder secondDecoder(second, std::move(fromSecond), secondPictures, secondWidth, secondHeight);
    for (long f = firstFrame; f < s.end && !stop.load(); ++f) {
      const bool fromSecondSource = RecordedFrameFromSecondSource(f, s.request.interval);
      SourceDecoder& decoder = fromSecondSource ? secondDecoder : firstDecoder;
      DecodedFrame decoded;
      if (!decoder.next(decoded)) break;
      bool written = false;
      if (decoded.read && !decoded.picture.empty()) {
        canvas->paintPicture(decoded.picture);
        decoder.giveBack(std::move(decoded));
        written = s.output->appendPicture(canvas->picture());
      } else {
        canvas->paint(decoded.read ? decoded.image.data() : nullptr, fromSecondSource ? secondWidth : firstWidth,
                      fromSecondSource ? secondHeight : firstHeight);
        decoder.giveBack(std::move(decoded));
        written = s.output->append(canvas->image());
      }
      if (!written) {
        appended = false;
        break;
      }
      if (progress) progress(f - firstFrame + 1);
    }
  }  // the decoders stop here, whether every frame was used or not

  std::string reason;
  const bool finished = s.output->finish(reason);
  if (!appended || !finished) {
    error = s.request.output + ": " + (reason.empty() ? "could not be written completely" : reason) +
            "; it holds the first " + std::to_string(s.output->framesAppended()) + " frames";
    return false;
  }
  return true;
}

}  // namespace duvo::render
