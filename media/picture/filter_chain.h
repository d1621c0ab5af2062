// A chain of libavfilter's video filters between one source of pictures and one sink: how the
// engine takes the picture conversions that a well-kept library does best (tone mapping,
// deinterlacing), rather than writing its own. Internal.
#pragma once

#include <memory>
#include <string>

#include "media/ffmpeg_ptr.h"
#include "media/status.h"

struct AVFilterGraph;
struct AVFilterContext;

namespace media {

class FilterChain {
 public:
  // What receive() found.
  enum class Out { Picture, Later, End, Failed };

  FilterChain();
  ~FilterChain();
  FilterChain(FilterChain&&) noexcept;
  FilterChain& operator=(FilterChain&&) noexcept;

  // Builds `filters` (libavfilter's syntax, one input and one output) for pictures of the size,
  // format and pixel shape of `like`, timed in `timeBase`, its slices shared out over `threads`
  // threads (0: as many as the machine has). Status::BadFormat when the filters refuse them.
  Status build(const std::string& filters, const AVFrame& like, AVRational timeBase, int threads);
  bool built() const { return m_graph != nullptr; }
  // Forgets the chain and whatever it still held.
  void clear();

  // Passes picture in (the chain takes a reference of its own); nullptr: no picture comes after.
  Status send(const AVFrame* picture);
  // The next picture out, into out (emptied first), timed in the time base pictures came in with
  // (a deinterlacer counts in half steps inside).
  Out receive(AVFrame& out);

 private:
  struct GraphDeleter {
    void operator()(AVFilterGraph* graph) const;
  };
  std::unique_ptr<AVFilterGraph, GraphDeleter> m_graph;
  AVFilterContext* m_source = nullptr;
  AVFilterContext* m_sink = nullptr;
  AVRational m_timeBase{1, 1};
};

}  // namespace media
