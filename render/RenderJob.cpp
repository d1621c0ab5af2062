#include "render/RenderJob.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "alternation/Alternation.h"
#include "render/CanvasChoice.h"
#include "render/CanvasWarning.h"
#include "render/CodecTable.h"
#include "render/DecimalText.h"
#include "render/FitLayout.h"
#include "render/FreezeWarning.h"
#include "render/KeptFields.h"
#include "render/PictureNote.h"
#include "render/PreflightCheck.h"
#include "render/RateWarning.h"
#include "render/SourceFrames.h"

namespace duvo::render {

using media::MovieFrames;
using media::MovieOutput;
using media::MovieSource;

struct RenderJob::State {
  RenderRequest request;
  std::unique_ptr<MovieSource> first;
  std::unique_ptr<MovieSource> second;
  std::unique_ptr<MovieOutput> output;
  int width = 0;  // the output's frame size
  int height = 0;
  FitRect firstSize;  // the size each source's images are read at: as shown, or fitted in
  FitRect secondSize;
  std::vector<std::string> notes;
  std::vector<std::string> warnings;
  SourceFrames firstFrames;  // which of its frames each frame of the run shows
  SourceFrames secondFrames;
  long start = 0;  // the second source's range, which the run covers
  long end = 0;
  long from = 0;  // the section written: output frames from .. to - 1, counted from 0
  long to = 0;
  std::string starts;  // what the closing line says of them
  std::string section;
};

namespace {

// Whether a source's images, read at `size`, are the output's whole frame as the source shows
// them: its pictures can then go to the encoder as decoded.
bool wholeFrame(const FitRect& size, const MovieSource& source, int width, int height) {
  return size.width == width && size.height == height && size.width == source.width() && size.height == source.height();
}

// The warnings (or notes) that say something, in order; the same file given twice is told of once.
void addWarnings(std::vector<std::string>& to, std::initializer_list<std::string> warnings) {
  for (const std::string& warning : warnings)
    if (!warning.empty() && (to.empty() || to.back() != warning)) to.push_back(warning);
}

std::string framesText(long frames) { return std::to_string(frames) + (frames == 1 ? " frame" : " frames"); }

// Seconds as the closing line gives them: "0.233 s".
std::string secondsText(double seconds) { return decimalText(seconds, 3) + " s"; }

// Makes the source's picture shown at `start` its frame 0 for the alternation, and says where
// that is ("at its frame 45 (1.5 s)"). False with `error` for a start past the source's end.
bool startSource(const RenderTime& start, const char* option, const std::string& name, MovieSource& source,
                 SourceFrames& frames, bool conformed, media::FrameRate rate, std::string& said, std::string& error) {
  if (!start.given) {
    said = "at its first frame";
    return true;
  }
  const long first = frames.start();
  long frame = first;
  if (start.negative) {
    // A delay on the output's timeline, or in frames as the alternation counts them.
    frame = first - static_cast<long>(std::min<int64_t>(framesBefore(start, rate), kMostFrames));
  } else if (start.inFrames || conformed) {
    frame = first + static_cast<long>(std::min<int64_t>(framesBefore(start, rate), kMostFrames));
  } else if (!source.firstFrameAfter(static_cast<double>(start.microseconds) / 1e6, frame)) {
    error = name + ": its frame times cannot be read for " + option;
    return false;
  }
  const long count = frames.end() - first;
  if (frame >= frames.end()) {
    error = name + ": " + option + "=" + renderTimeText(start) + " is past its end: it holds " + framesText(count) +
            (conformed ? " at the output's rate" : "");
    return false;
  }
  const long frameNumber = frame - first;
  if (frameNumber < 0) {
    said = "after " + secondsText(static_cast<double>(-frameNumber) * rate.den / rate.num) + " (" +
           framesText(-frameNumber) + ") of its first frame";
  } else {
    double seconds = static_cast<double>(frameNumber) * rate.den / rate.num;
    double at = 0, firstAt = 0;
    if (!conformed && source.frameSeconds(frame, at) && source.frameSeconds(first, firstAt)) seconds = at - firstAt;
    said = "at its frame " + std::to_string(frameNumber) + " (" + secondsText(seconds) + ")";
  }
  frames.startAt(frame);
  return true;
}

// The section's first frame and the frame after its last, as output frames counted from 0, of
// `all` frames at `rate`. False with `error` for a section that holds none.
bool chooseSection(const RenderSection& section, long all, media::FrameRate rate, long& from, long& to,
                   std::string& error) {
  from = 0;
  to = all;
  if (!section.given()) return true;
  int64_t first = section.start.given ? framesBefore(section.start, rate) : 0;
  int64_t last = all;
  if (section.duration.given) {
    if (section.duration.inFrames || section.start.inFrames || !section.start.given) {
      last = first + framesBefore(section.duration, rate);
    } else {
      // The frames shown before the start's time plus the duration.
      RenderTime end = section.duration;
      end.microseconds += section.start.microseconds;
      last = framesBefore(end, rate);
    }
  } else if (section.end.given) {
    last = framesBefore(section.end, rate);
  }
  if (section.frames > 0) last = std::min(last, first + section.frames);
  const double length = static_cast<double>(all) * rate.den / rate.num;
  if (first >= all) {
    error = "the section starts (-ss " + renderTimeText(section.start) + ") past the output's end: it holds " +
            framesText(all) + " (" + secondsText(length) + ")";
    return false;
  }
  if (last <= first) {
    error = "the section holds no frames: its end comes at or before its start";
    return false;
  }
  from = static_cast<long>(first);
  to = static_cast<long>(std::min<int64_t>(last, all));
  return true;
}

}  // namespace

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
  const media::MovieSourceOptions pictures{request.deinterlace};
  state->first = MovieSource::open(request.first, reason, pictures);
  if (!state->first) {
    error = request.first + ": " + reason;
    return nullptr;
  }
  state->second = MovieSource::open(request.second, reason, pictures);
  if (!state->second) {
    error = request.second + ": " + reason;
    return nullptr;
  }
  addWarnings(state->notes, {pictureNote(request.first, *state->first), pictureNote(request.second, *state->second)});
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
    // The rates the frames keep, from the frame times that the sound is cut by as well.
    const media::HeldFrameRate firstRate = state->first->heldFrameRate(), secondRate = state->second->heldFrameRate();
    addWarnings(state->warnings, {rateWarning(request.first, firstRate, request.settings.rate, secondRate),
                                  rateWarning(request.second, secondRate, request.settings.rate, firstRate)});
  }
  std::string firstSaid, secondSaid;
  if (!startSource(request.firstStart, "--first-start", request.first, *state->first, state->firstFrames,
                   request.conform, request.settings.rate, firstSaid, error) ||
      !startSource(request.secondStart, "--second-start", request.second, *state->second, state->secondFrames,
                   request.conform, request.settings.rate, secondSaid, error))
    return nullptr;
  if (request.firstStart.given || request.secondStart.given)
    state->starts = "FIRST " + firstSaid + ", SECOND " + secondSaid;
  state->start = state->secondFrames.start();
  state->end = state->secondFrames.end();
  const long all = RecordedFrameCount(state->start, state->end);
  if (all == 0) {
    error = request.second + ": has too few frames: the output would hold none";
    return nullptr;
  }
  if (!chooseSection(request.section, all, request.settings.rate, state->from, state->to, error)) return nullptr;
  if (request.section.given())
    state->section =
        "output frames " + std::to_string(state->from + 1) + " to " + std::to_string(state->to) + " of " +
        std::to_string(all) + ", from " +
        secondsText(static_cast<double>(state->from) * request.settings.rate.den / request.settings.rate.num);
  // The recording takes the first source's frame size, unless one is asked for.
  const int width = state->width = request.width > 0 ? request.width : state->first->width();
  const int height = state->height = request.height > 0 ? request.height : state->first->height();
  if (!request.fit) {
    // Drawn 1:1, the frame keeps FIRST's pixel shape, which the output carries; fitted, square pixels.
    const media::PixelAspect frameAspect = state->request.settings.pixelAspect = state->first->pixelAspect();
    const auto drawn = [&](const std::string& name, MovieSource& source) {
      return canvasWarning(name, source.width(), source.height(), source.pixelAspect(), width, height, frameAspect);
    };
    addWarnings(state->warnings, {drawn(request.first, *state->first), drawn(request.second, *state->second)});
  }
  // The size each source's images are read at: as shown, or fitted into the canvas.
  const auto imageSize = [&](MovieSource& source) {
    if (!request.fit) return FitRect{0, 0, source.width(), source.height()};
    const media::PixelAspect aspect = source.pixelAspect();
    return fitIntoCanvas(source.width(), source.height(), aspect.num, aspect.den, width, height);
  };
  state->firstSize = imageSize(*state->first);
  state->secondSize = imageSize(*state->second);
  if (!request.deinterlace) {
    // The fields kept are said to be kept, in FIRST's order where FIRST has fields (KeptFields.h).
    const media::FieldOrder firstOwn = state->first->fieldOrder(), secondOwn = state->second->fieldOrder();
    const media::FieldOrder firstFields =
        fieldsInFrame(firstOwn, state->first->height(), state->firstSize.y, state->firstSize.height);
    const media::FieldOrder secondFields =
        fieldsInFrame(secondOwn, state->second->height(), state->secondSize.y, state->secondSize.height);
    const media::FieldOrder output = state->request.settings.fields = outputFields(firstFields, secondFields);
    addWarnings(state->warnings, {keptFieldsWarning(request.first, firstOwn, firstFields, output),
                                  keptFieldsWarning(request.second, secondOwn, secondFields, output)});
  }
  // The output keeps the colour matrix of the pictures that go on as decoded, FIRST's before
  // SECOND's, so that they need no conversion.
  for (auto [source, size] :
       {std::pair{state->first.get(), state->firstSize}, {state->second.get(), state->secondSize}})
    if (!state->request.settings.pictureMatrix && wholeFrame(size, *source, width, height))
      state->request.settings.pictureMatrix = source->pictureMatrix();
  addWarnings(state->warnings, {freezeWarning(request.first, request.second, state->firstFrames, state->start,
                                              state->end, request.interval, state->from, state->to)});
  // A codec asked for was found with the options; only the container's choice is left to make.
  const media::MovieCodec*& codec = state->request.settings.codec;
  if (!codec) {
    codec = defaultRenderCodec(request.output, width, height);
    if (codec) addWarnings(state->warnings, {fallbackCodecWarning(request.output, *codec, width, height)});
  }
  if (!codec) {
    error = request.output + ": no codec of this build can write " + std::to_string(width) + " x " +
            std::to_string(height) + " frames into it";
    return nullptr;
  }
  if (const std::string slow = slowCodecWarning(*codec, width, height, media::usableCores()); !slow.empty())
    state->warnings.push_back(slow);
  std::unique_ptr<media::MovieSound> sound;
  // The sound starts with the section's first frame, in each source as it started.
  const long firstShown = FirstRecordedFrame(state->start) + state->from;
  if (!openRenderSound(request.audio, *state->first, *state->second, state->firstFrames.unshifted(firstShown),
                       state->secondFrames.unshifted(firstShown), request.conform ? &request.settings.rate : nullptr,
                       sound, error))
    return nullptr;
  // A turn of N frames begins most like the frame N + 1 before it, the last SECOND or FIRST
  // showed before the other's turn.
  state->request.settings.turnDistance = long{request.interval} + 1;
  state->output = MovieOutput::create(request.output, width, height, state->request.settings, reason, std::move(sound));
  if (!state->output) {
    error = request.output + ": " + reason;
    return nullptr;
  }
  return std::unique_ptr<RenderJob>(new RenderJob(std::move(state)));
}

const std::vector<std::string>& RenderJob::notes() const { return m_state->notes; }

const std::vector<std::string>& RenderJob::warnings() const { return m_state->warnings; }

RenderSummary RenderJob::summary() const {
  const State& s = *m_state;
  return RenderSummary{
      s.width,  s.height, s.request.settings.rate, s.request.settings.codec->code, s.output->soundCodec(),
      s.starts, s.section};
}

long RenderJob::totalFrames() const { return m_state->to - m_state->from; }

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
  const int firstWidth = s.firstSize.width, firstHeight = s.firstSize.height;
  const int secondWidth = s.secondSize.width, secondHeight = s.secondSize.height;
  // Pictures go on as decoded only when they are the output's frame as they are, in the output's
  // colour matrix; any other is made into its image as it is read ahead, beside the encoding.
  const bool firstPictures = s.output->takesPictures(firstWidth, firstHeight) &&
                             wholeFrame(s.firstSize, first, s.width, s.height) &&
                             s.output->encodesMatrix(first.pictureMatrix());
  const bool secondPictures = s.output->takesPictures(secondWidth, secondHeight) &&
                              wholeFrame(s.secondSize, second, s.width, s.height) &&
                              s.output->encodesMatrix(second.pictureMatrix());

  // The section alone is listed, so that the sources are read from its first frame on.
  const long firstFrame = FirstRecordedFrame(s.start) + s.from;
  const long endFrame = FirstRecordedFrame(s.start) + s.to;
  std::vector<long> fromFirst, fromSecond;
  for (long f = firstFrame; f < endFrame; ++f) {
    if (RecordedFrameFromSecondSource(f, s.request.interval))
      fromSecond.push_back(s.secondFrames.sourceFrame(f));
    else
      fromFirst.push_back(s.firstFrames.sourceFrame(f));
  }

  bool appended = true;
  {
    // A source of the output's size goes to an encoder of YUV without the trip through a 24-bit
    // image; it covers the canvas whole, so the canvas is the picture.
    // HDR pictures that go on as decoded roll their highlights off into the codes above nominal
    // white where the output keeps them.
    std::unique_ptr<MovieFrames> firstFrames =
        first.readAhead(std::move(fromFirst), firstWidth, firstHeight, firstPictures,
                        firstPictures && s.output->keepsCodesAboveWhite(first.pictureMatrix()));
    std::unique_ptr<MovieFrames> secondFrames =
        second.readAhead(std::move(fromSecond), secondWidth, secondHeight, secondPictures,
                         secondPictures && s.output->keepsCodesAboveWhite(second.pictureMatrix()));
    for (long f = firstFrame; f < endFrame && !stop.load(); ++f) {
      const bool fromSecondSource = RecordedFrameFromSecondSource(f, s.request.interval);
      MovieFrames& frames = fromSecondSource ? *secondFrames : *firstFrames;
      MovieFrames::Frame decoded;
      if (!frames.next(decoded)) break;
      bool written = false;
      if (decoded.read && !decoded.picture.empty()) {
        canvas->paintPicture(decoded.picture);
        frames.giveBack(std::move(decoded));
        written = s.output->appendPicture(canvas->picture());
      } else {
        canvas->paint(decoded.read ? decoded.image.data() : nullptr, fromSecondSource ? secondWidth : firstWidth,
                      fromSecondSource ? secondHeight : firstHeight);
        frames.giveBack(std::move(decoded));
        written = s.output->append(canvas->image());
      }
      if (!written) {
        appended = false;
        break;
      }
      if (progress) progress(f - firstFrame + 1);
    }
  }  // the reading ahead stops here, whether every frame was used or not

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
