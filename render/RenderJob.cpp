#include "render/RenderJob.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "alternation/Alternation.h"
#include "render/CanvasChoice.h"
#include "render/CanvasWarning.h"
#include "render/CodecTable.h"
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
  state->start = state->secondFrames.start();
  state->end = state->secondFrames.end();
  if (RecordedFrameCount(state->start, state->end) == 0) {
    error = request.second + ": has too few frames: the output would hold none";
    return nullptr;
  }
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
                                              state->end, request.interval)});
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

const std::vector<std::string>& RenderJob::notes() const { return m_state->notes; }

const std::vector<std::string>& RenderJob::warnings() const { return m_state->warnings; }

RenderSummary RenderJob::summary() const {
  const State& s = *m_state;
  return RenderSummary{s.width, s.height, s.request.settings.rate, s.request.settings.codec->code,
                       s.output->soundCodec()};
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
  const int firstWidth = s.firstSize.width, firstHeight = s.firstSize.height;
  const int secondWidth = s.secondSize.width, secondHeight = s.secondSize.height;
  // Pictures go on as decoded only when they are the output's frame as they are.
  const bool firstPictures =
      s.output->takesPictures(firstWidth, firstHeight) && wholeFrame(s.firstSize, first, s.width, s.height);
  const bool secondPictures =
      s.output->takesPictures(secondWidth, secondHeight) && wholeFrame(s.secondSize, second, s.width, s.height);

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
    // HDR pictures that go on as decoded roll their highlights off into the codes above nominal
    // white where the output keeps them.
    std::unique_ptr<MovieFrames> firstFrames =
        first.readAhead(std::move(fromFirst), firstWidth, firstHeight, firstPictures,
                        firstPictures && s.output->keepsCodesAboveWhite(first.pictureMatrix()));
    std::unique_ptr<MovieFrames> secondFrames =
        second.readAhead(std::move(fromSecond), secondWidth, secondHeight, secondPictures,
                         secondPictures && s.output->keepsCodesAboveWhite(second.pictureMatrix()));
    for (long f = firstFrame; f < s.end && !stop.load(); ++f) {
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
