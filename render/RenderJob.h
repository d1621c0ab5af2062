// One render: two sources alternated every N frames into an output movie, the same frames that a
// recording run of the window appends when the user loads FIRST, then SECOND, and records with
// nothing else repainting the view; or more sources taking turns in the same way. The sources are decoded on threads of
// their own while the output is composed and encoded on the calling thread; memory does not grow with the length.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/movie/movie.h"
#include "render/RenderRequest.h"

namespace duvo::render {

// What the output is, for the line that closes a run.
struct RenderSummary {
  int width = 0;
  int height = 0;
  media::FrameRate rate;
  std::string codec;  // its code: "H264", and the pixel format kept or asked for: "HEVC yuv420p10le"
  std::string sound;  // its sound's codec: "AAC"; empty for none
  // Where each source started ("FIRST at its frame 45 (1.5 s), SECOND at its first frame") and
  // which part of the output was written ("output frames 301 to 600 of 1799"); empty when
  // neither was asked for.
  std::string starts;
  std::string section;
  // With more than two sources, the order of their turns ("turns of 4 frames: b.mp4, c.mp4,
  // a.mp4"); empty for two.
  std::string turns;
};

class RenderJob {
 public:
  // Checks the request (PreflightCheck.h), opens the sources, chooses the codec when none is
  // asked for, and creates the output. nullptr with `error` set to one line that names the file
  // and the reason ("clip.mp4: has no video frames"); nothing is created then. With --align, the
  // sources' starts are found first (RenderAlignment.h), until `stop` becomes true.
  static std::unique_ptr<RenderJob> prepare(const RenderRequest& request, std::string& error,
                                            const std::atomic<bool>* stop = nullptr);
  ~RenderJob();
  RenderJob(const RenderJob&) = delete;
  RenderJob& operator=(const RenderJob&) = delete;

  long totalFrames() const;  // frames the output will hold: the section's
  // How a source's pictures are changed to show as on an ordinary screen (HDR brought to SDR,
  // interlaced made progressive), one line each, without the program's name.
  const std::vector<std::string>& notes() const;
  // What the user should know before the run starts, one line each ("Cinepak (cvid) is very
  // slow at 1920 x 1080 ..."), without the program's name.
  const std::vector<std::string>& warnings() const;
  RenderSummary summary() const;

  // Renders until every frame is appended or `stop` becomes true, calling progress(framesDone)
  // after each frame, then finishes the output file (index, trailer) either way. True when every
  // frame appended, and the finishing, reached the file (a stop only makes it shorter); else
  // `error` is one line naming the file.
  bool run(const std::atomic<bool>& stop, const std::function<void(long)>& progress, std::string& error);
  long framesWritten() const;  // frames the finished file holds

 private:
  struct Source;
  struct State;
  explicit RenderJob(std::unique_ptr<State> state);
  std::unique_ptr<State> m_state;
};

}  // namespace duvo::render
