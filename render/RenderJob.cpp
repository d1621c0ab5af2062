#include "render/RenderJob.h"

#include <algorithm>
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
#include "render/RenderAlignment.h"
#include "render/SourceFrames.h"
#include "render/SourceNames.h"
#include "render/UnfinishedOutput.h"

namespace duvo::render {

using media::MovieFrames;
using media::MovieOutput;
using media::MovieSource;

// One source of the render, in the order given.
struct RenderJob::Source {
  std::string name;       // as given
  std::string labelName;  // what its label calls it
  std::unique_ptr<MovieSource> movie;
  FitRect size;         // the size its images are read at: as shown, or fitted in
  SourceFrames frames;  // which of its frames each frame of the run shows
};

struct RenderJob::State {
  RenderRequest request;
  std::vector<Source> sources;
  std::unique_ptr<MovieOutput> output;
  std::unique_ptr<media::MovieLabel> label;  // with --labels
  int width = 0;                             // the output's frame size
  int height = 0;
  std::vector<std::string> notes;
  std::vector<std::string> warnings;
  long start = 0;  // the second source's range, which the run covers
  long end = 0;
  long from = 0;  // the section written: output frames from .. to - 1, counted from 0
  long to = 0;
  std::string starts;  // what the closing line says of them
  std::string section;
  std::string turns;
};

namespace {

// Whether a source's images, read at `size`, are the output's whole frame as the source shows
// them: its pictures can then go to the encoder as decoded.
bool wholeFrame(const FitRect& size, const MovieSource& source, int width, int height) {
  return size.width == width && size.height == height && size.width == source.width() && size.height == source.height();
}

// A warning (or note) that says something; the same file given twice is told of once.
void addWarning(std::vector<std::string>& to, const std::string& warning) {
  if (!warning.empty() && std::find(to.begin(), to.end(), warning) == to.end()) to.push_back(warning);
}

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

std::unique_ptr<RenderJob> RenderJob::prepare(const RenderRequest& request, std::string& error,
                                              const std::atomic<bool>* stop) {
  auto state = std::make_unique<State>();
  state->request = request;
  if (request.interval < 1) {
    error = "the interval must be at least 1";
    return nullptr;
  }
  if (request.sources.size() < 2) {
    error = "two or more sources are needed";
    return nullptr;
  }
  if (!checkRenderRequest(request, error)) return nullptr;
  std::string reason;
  const media::MovieSourceOptions pictures{.deinterlace = request.deinterlace, .keepHdr = request.keepHdr};
  std::vector<Source>& sources = state->sources;
  for (const RenderSource& given : request.sources) {
    Source source;
    source.name = given.path;
    source.labelName = given.label.empty() ? labelName(given.path) : given.label;
    source.movie = MovieSource::open(given.path, reason, pictures);
    if (!source.movie) {
      error = given.path + ": " + reason;
      return nullptr;
    }
    source.frames = SourceFrames(*source.movie);
    sources.push_back(std::move(source));
  }
  const int count = static_cast<int>(sources.size());
  Source& second = sources[1];
  // HDR kept: in FIRST's transfer, or the first HDR source's, with its mastering display.
  if (request.keepHdr)
    for (Source& source : sources)
      if (!state->request.settings.hdr.hdr()) state->request.settings.hdr = source.movie->hdrSignal();
  if (request.keepHdr && !state->request.settings.hdr.hdr())
    state->notes.push_back("no source is HDR: --hdr=keep leaves the output SDR");
  std::string keptAs;
  for (Source& source : sources)
    if (keptAs.empty() && source.movie->hdrSignal().transfer == state->request.settings.hdr.transfer &&
        state->request.settings.hdr.hdr())
      keptAs = source.movie->hdrKind();
  for (Source& source : sources) addWarning(state->notes, pictureNote(source.name, *source.movie, keptAs));
  if (request.conform) {
    for (Source& source : sources) {
      if (!source.frames.conform(*source.movie, request.settings.rate, reason)) {
        error = source.name + ": " + reason;
        return nullptr;
      }
    }
  } else {
    // The rates the frames keep, from the frame times that the sound is cut by as well; each is
    // set beside SECOND's, which is shown first, and SECOND's beside FIRST's.
    std::vector<media::HeldFrameRate> rates;
    for (Source& source : sources) rates.push_back(source.movie->heldFrameRate());
    for (int i = 0; i < count; ++i)
      addWarning(state->warnings, rateWarning(sources[i].name, rates[i], request.settings.rate, rates[i == 1 ? 0 : 1]));
  }
  std::vector<RenderTime> starts;
  for (const RenderSource& given : request.sources) starts.push_back(given.start);
  if (request.align) {
    const std::atomic<bool> never{false};
    std::vector<media::MovieSource*> movies;
    for (Source& source : sources) movies.push_back(source.movie.get());
    std::vector<std::string> found;
    if (!alignSources(request, movies, stop ? *stop : never, starts, found, error)) return nullptr;
    for (const std::string& line : found) state->notes.push_back(line);
  }
  std::vector<std::string> said(sources.size());
  bool startsGiven = false;
  for (int i = 0; i < count; ++i) {
    const RenderTime& start = starts[i];
    const std::string option = i < 2 ? "--" + sourceOrdinal(i) + "-start" : "--start " + std::to_string(i + 1);
    if (!startSource(start, option.c_str(), sources[i].name, *sources[i].movie, sources[i].frames, request.conform,
                     request.settings.rate, said[i], error))
      return nullptr;
    startsGiven = startsGiven || start.given;
  }
  if (startsGiven)
    for (int i = 0; i < count; ++i) state->starts += (i == 0 ? "" : ", ") + sourceCapitals(i) + " " + said[i];
  state->start = second.frames.start();
  state->end = second.frames.end();
  const long all = RecordedFrameCount(state->start, state->end);
  if (all == 0) {
    error = second.name + ": has too few frames: the output would hold none";
    return nullptr;
  }
  if (!chooseSection(request.section, all, request.settings.rate, state->from, state->to, error)) return nullptr;
  if (request.section.given())
    state->section =
        "output frames " + std::to_string(state->from + 1) + " to " + std::to_string(state->to) + " of " +
        std::to_string(all) + ", from " +
        secondsText(static_cast<double>(state->from) * request.settings.rate.den / request.settings.rate.num);
  if (count > 2) {
    // The order the turns take, as the closing line names it.
    state->turns = "turns of " + framesText(request.interval) + ": ";
    for (int turn = 0; turn < count; ++turn) state->turns += (turn == 0 ? "" : ", ") + sources[(turn + 1) % count].name;
  }
  // The recording takes the first source's frame size, unless one is asked for.
  MovieSource& first = *sources[0].movie;
  const int width = state->width = request.width > 0 ? request.width : first.width();
  const int height = state->height = request.height > 0 ? request.height : first.height();
  if (!request.fit) {
    // Drawn 1:1, the frame keeps FIRST's pixel shape, which the output carries; fitted, square pixels.
    const media::PixelAspect frameAspect = state->request.settings.pixelAspect = first.pixelAspect();
    for (Source& source : sources) {
      MovieSource& movie = *source.movie;
      addWarning(state->warnings, canvasWarning(source.name, movie.width(), movie.height(), movie.pixelAspect(), width,
                                                height, frameAspect));
    }
  }
  // The size each source's images are read at: as shown, or fitted into the canvas.
  for (Source& source : sources) {
    MovieSource& movie = *source.movie;
    const media::PixelAspect aspect = movie.pixelAspect();
    source.size = request.fit ? fitIntoCanvas(movie.width(), movie.height(), aspect.num, aspect.den, width, height)
                              : FitRect{0, 0, movie.width(), movie.height()};
  }
  if (!request.deinterlace) {
    // The fields kept are said to be kept, in the order of the first source that has them (KeptFields.h).
    std::vector<media::FieldOrder> own, inFrame;
    media::FieldOrder output = media::FieldOrder::Progressive;
    for (Source& source : sources) {
      own.push_back(source.movie->fieldOrder());
      inFrame.push_back(fieldsInFrame(own.back(), source.movie->height(), source.size.y, source.size.height));
      output = outputFields(output, inFrame.back());
    }
    state->request.settings.fields = output;
    for (int i = 0; i < count; ++i)
      addWarning(state->warnings, keptFieldsWarning(sources[i].name, own[i], inFrame[i], output));
  }
  // The output keeps the colour matrix of the pictures that go on as decoded, the first such
  // source's in the order given, so that they need no conversion.
  for (Source& source : sources)
    if (!state->request.settings.pictureMatrix && wholeFrame(source.size, *source.movie, width, height))
      state->request.settings.pictureMatrix = source.movie->pictureMatrix();
  for (int i = 0; i < count; ++i)
    if (i != 1)
      addWarning(state->warnings, freezeWarning(sources[i].name, second.name, sources[i].frames, i, count, state->start,
                                                state->end, request.interval, state->from, state->to));
  // A codec asked for was found with the options; only the container's choice is left to make.
  const media::MovieCodec*& codec = state->request.settings.codec;
  if (!codec) {
    codec = defaultRenderCodec(request.output, width, height);
    if (codec) addWarning(state->warnings, fallbackCodecWarning(request.output, *codec, width, height));
  }
  if (!codec) {
    error = request.output + ": no codec of this build can write " + std::to_string(width) + " x " +
            std::to_string(height) + " frames into it";
    return nullptr;
  }
  // Pictures of more than 8 bits keep their depth and chroma in a codec that takes them, the
  // deepest source's where they differ, unless -pix_fmt says otherwise.
  if (state->request.settings.pixelFormat.empty()) {
    std::vector<std::string> formats;
    for (Source& source : sources) formats.push_back(source.movie->pictureFormat());
    // HDR takes 10 bits at least, whatever the pictures.
    if (state->request.settings.hdr.hdr()) formats.push_back("yuv420p10le");
    state->request.settings.pixelFormat = media::keptPixelFormat(*codec, formats);
  }
  if (const std::string slow = slowCodecWarning(*codec, width, height, media::usableCores()); !slow.empty())
    state->warnings.push_back(slow);
  if (request.labels.shown) {
    state->label = std::make_unique<media::MovieLabel>(width, height, request.labels.corner);
    media::LabelBox box;
    if (!state->label->boxOf(sources[0].labelName, box)) {
      error = "labels cannot be drawn: no font was found for them (fonts-ipafont-gothic)";
      return nullptr;
    }
  }
  std::unique_ptr<media::MovieSound> sound;
  if (request.audio != kNoSound) {
    if (request.audio < 0 || request.audio >= count) {
      error = "no such source for --audio";
      return nullptr;
    }
    // The sound starts with the section's first frame, in its source as it started.
    const long firstShown = FirstRecordedFrame(state->start) + state->from;
    Source& heard = sources[request.audio];
    if (!openRenderSound(request.audio, *heard.movie, heard.frames.unshifted(firstShown),
                         request.conform ? &request.settings.rate : nullptr, sound, error))
      return nullptr;
  }
  // A turn of N frames begins most like the frame its source showed last, at the end of its turn
  // before: N + 1 frames back with two sources, one more turn of N for each source beyond them.
  state->request.settings.turnDistance = long{count - 1} * request.interval + 1;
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
  const media::MovieSettings& settings = s.request.settings;
  const std::string codec = s.output->pictureCode() + (settings.pixelFormat.empty() ? "" : " " + settings.pixelFormat);
  return RenderSummary{s.width, s.height, settings.rate, codec, s.output->soundCodec(), s.starts, s.section, s.turns};
}

long RenderJob::totalFrames() const { return m_state->to - m_state->from; }

long RenderJob::framesWritten() const { return m_state->output->framesAppended(); }

bool RenderJob::run(const std::atomic<bool>& stop, const std::function<void(long)>& progress, std::string& error) {
  State& s = *m_state;
  const int count = static_cast<int>(s.sources.size());
  const int interval = s.request.interval;
  std::unique_ptr<FrameCanvas> canvas = makeFrameCanvas(s.request.fit, s.width, s.height);
  {
    // Loading the second source showed its first frame in the view.
    Source& second = s.sources[1];
    std::vector<uint8_t> shown(second.movie->imageBytes());
    if (second.movie->read(second.frames.sourceFrame(s.start), shown.data()))
      canvas->showInView(shown.data(), second.movie->width(), second.movie->height());
  }

  // The section alone is listed, so that the sources are read from its first frame on.
  const long firstFrame = FirstRecordedFrame(s.start) + s.from;
  const long endFrame = FirstRecordedFrame(s.start) + s.to;
  std::vector<std::vector<long>> listed(s.sources.size());
  for (long f = firstFrame; f < endFrame; ++f) {
    const int from = RecordedFrameSource(f, interval, count);
    listed[from].push_back(s.sources[from].frames.sourceFrame(f));
  }
  // The times the labels give, read before the sources are the reading ahead's.
  const RenderLabels& labels = s.request.labels;
  std::vector<std::vector<double>> times(s.sources.size());
  if (s.label && labels.time) {
    for (int i = 0; i < count; ++i) {
      MovieSource& movie = *s.sources[i].movie;
      double zero = 0, at = 0;
      const bool timed = movie.frameSeconds(movie.start(), zero);
      for (const long frame : listed[i])
        times[i].push_back(timed && frame != SourceFrames::kNone && movie.frameSeconds(frame, at) ? at - zero : 0);
    }
  }
  std::vector<size_t> taken(s.sources.size(), 0);
  std::string shownLabel;  // the label of the picture the output shows
  std::vector<uint8_t> labelledImage;
  media::MoviePicture labelledPicture;
  bool labelled = true;
  // The canvas's image with the label drawn over a copy of it.
  const auto withLabel = [&](const uint8_t* image) -> const uint8_t* {
    if (!s.label || shownLabel.empty()) return image;
    labelledImage.assign(image, image + media::bgr24ImageBytes(s.width, s.height));
    labelled = s.label->drawIntoImage(shownLabel, labelledImage.data());
    return labelledImage.data();
  };

  bool appended = true;
  {
    // A source of the output's size goes to an encoder of YUV without the trip through a 24-bit
    // image; it covers the canvas whole, so the canvas is the picture. HDR pictures that go on
    // as decoded roll their highlights off into the codes above nominal white where the output
    // keeps them.
    std::vector<std::unique_ptr<MovieFrames>> frames;
    // A codec that keeps more than 8 bits takes every picture made into its frames as it is read
    // ahead, at its own depth, whatever its size, orientation or colour; with HDR kept, the SDR
    // ones come as images, which are carried in (hdr_carrier.h).
    const std::optional<media::PictureTarget> deep = s.output->deepPictureTarget();
    for (int i = 0; i < count; ++i) {
      Source& source = s.sources[i];
      if (deep && (!deep->keepColour || source.movie->hdrSignal().hdr())) {
        frames.push_back(
            source.movie->readAhead(std::move(listed[i]), source.size.width, source.size.height, true, false, deep));
        continue;
      }
      // Pictures go on as decoded only when they are the output's frame as they are, in the
      // output's colour matrix; any other is made into its image as it is read ahead, beside the
      // encoding.
      const std::optional<media::ColourMatrix> matrix = source.movie->pictureMatrix();
      const bool pictures = s.output->takesPictures(source.size.width, source.size.height) &&
                            wholeFrame(source.size, *source.movie, s.width, s.height) &&
                            s.output->encodesMatrix(matrix);
      frames.push_back(source.movie->readAhead(std::move(listed[i]), source.size.width, source.size.height, pictures,
                                               pictures && s.output->keepsCodesAboveWhite(matrix)));
    }
    for (long f = firstFrame; f < endFrame && !stop.load(); ++f) {
      const int from = RecordedFrameSource(f, interval, count);
      const Source& source = s.sources[from];
      MovieFrames& sourceFrames = *frames[from];
      MovieFrames::Frame decoded;
      if (!sourceFrames.next(decoded)) break;
      const size_t position = taken[from]++;
      // A frame that cannot be read leaves the picture before, and its label, as they were.
      if (s.label && decoded.read)
        shownLabel = labelText(source.labelName, labels, source.frames.sourceFrame(f),
                               position < times[from].size() ? times[from][position] : 0, decoded.pictureType);
      bool written = false;
      const bool picture = decoded.read && !decoded.picture.empty();
      if (picture) canvas->paintPicture(decoded.picture);
      if (picture && !canvas->picture().empty()) {
        sourceFrames.giveBack(std::move(decoded));
        if (!s.label || shownLabel.empty())
          written = s.output->appendPicture(canvas->picture());
        else if (s.label->drawOnPicture(shownLabel, canvas->picture(), labelledPicture))
          written = s.output->appendPicture(labelledPicture);
        else
          written = s.output->append(withLabel(canvas->image()));
      } else if (picture) {
        // Painted as its image.
        sourceFrames.giveBack(std::move(decoded));
        written = s.output->append(withLabel(canvas->image()));
      } else {
        canvas->paint(decoded.read ? decoded.image.data() : nullptr, source.size.width, source.size.height);
        sourceFrames.giveBack(std::move(decoded));
        written = s.output->append(withLabel(canvas->image()));
      }
      if (!labelled) {
        error = s.request.output + ": the label of output frame " + std::to_string(f - firstFrame + 1) +
                " could not be drawn";
        break;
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
  if (!labelled) {
    error += "; it holds the first " + std::to_string(s.output->framesAppended()) + " frames";
    return false;
  }
  if (!appended || !finished) {
    // What reached the disk is counted from the file: the muxer may have lost frames it took.
    error = s.request.output + ": " + (reason.empty() ? "could not be written completely" : reason) +
            keptOfUnfinishedOutput(s.request.output);
    return false;
  }
  return true;
}

}  // namespace duvo::render
