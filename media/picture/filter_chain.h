// A chain of libavfilter's video filters between one source of pictures and one sink: how the
// engine takes the picture conversions that a well-kept library does best (tone mapping,
// deinterlacing), rather than writing its own. Internal.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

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
  // One filter between the source and the sink, its options set one by one through libavfilter's
  // option system: a value is taken as it stands, never read as filter syntax, so that text from
  // outside (a file name) cannot act as more options or filters. Status::BadFormat when the
  // filter does not take the pictures' format as it is.
  using Options = std::vector<std::pair<std::string, std::string>>;
  Status buildOne(const char* filter, const Options& options, const AVFrame& like, AVRational timeBase, int threads);
  // Changes an option of buildOne's filter between pictures, its value taken as it stands.
  Status setOption(const char* name, const std::string& value);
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
  // The graph's two ends, for pictures like `like`.
  Status makeEnds(AVFilterGraph& graph, const AVFrame& like, AVRational timeBase, AVFilterContext*& in,
                  AVFilterContext*& out);
  AVFilterContext* m_source = nullptr;
  AVFilterContext* m_sink = nullptr;
  AVFilterContext* m_filter = nullptr;  // buildOne's
  AVRational m_timeBase{1, 1};
};

}  // namespace media
