/*
 * Builds a libavfilter graph with a buffer source at one end and a buffersink at the other, from
 * filter text (build) or from one named filter (buildOne), and passes pictures through it. Both
 * builders work on a local graph and store it only once it is configured, so a failure leaves the
 * chain empty. After that the caller alternates send and receive, and sends nullptr to drain what
 * the filters still hold. Times go in and come out in m_timeBase, whatever base the filters use
 * between.
 */
#include "media/picture/filter_chain.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
}

#include "media/library_messages.h"

namespace media {

namespace {

// The links between the chain's ends and its text; freed by libavfilter's own function.
struct InOutDeleter {
  // avfilter_inout_free frees the whole linked list and clears the pointer it is given, here only
  // the deleter's own copy.
  void operator()(AVFilterInOut* links) const { avfilter_inout_free(&links); }
};
using InOutPtr = std::unique_ptr<AVFilterInOut, InOutDeleter>;

// The name has to be an av_strdup copy, since avfilter_inout_free frees it along with the link. If
// the copy fails, link goes out of scope and is freed here.
InOutPtr endOfChain(const char* name, AVFilterContext* filter) {
  InOutPtr link(avfilter_inout_alloc());
  if (!link) return nullptr;
  link->name = av_strdup(name);
  link->filter_ctx = filter;
  link->pad_idx = 0;
  link->next = nullptr;
  return link->name ? std::move(link) : nullptr;
}

}  // namespace

void FilterChain::GraphDeleter::operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }

FilterChain::FilterChain() = default;
FilterChain::~FilterChain() = default;
FilterChain::FilterChain(FilterChain&&) noexcept = default;
FilterChain& FilterChain::operator=(FilterChain&&) noexcept = default;

// The graph owns its filters, so the raw pointers into it must go when it does.
void FilterChain::clear() {
  m_graph.reset();
  m_source = m_sink = m_filter = nullptr;
}

// Both ends belong to the graph and are freed with it. An unset pixel shape becomes 1:1 and an
// unusable time base microseconds, kept in m_timeBase for receive. A 1920 x 1080 yuv420p picture
// at 1/30 gives "video_size=1920x1080:pix_fmt=0:time_base=1/30:pixel_aspect=1/1".
Status FilterChain::makeEnds(AVFilterGraph& graph, const AVFrame& like, AVRational timeBase, AVFilterContext*& in,
                             AVFilterContext*& out) {
  const AVRational aspect = like.sample_aspect_ratio.num > 0 && like.sample_aspect_ratio.den > 0
                                ? like.sample_aspect_ratio
                                : AVRational{1, 1};
  m_timeBase = timeBase.num > 0 && timeBase.den > 0 ? timeBase : AVRational{1, 1000000};
  // Numbers alone: nothing from outside goes into this text.
  const std::string source = "video_size=" + std::to_string(like.width) + "x" + std::to_string(like.height) +
                             ":pix_fmt=" + std::to_string(like.format) +
                             ":time_base=" + std::to_string(m_timeBase.num) + "/" + std::to_string(m_timeBase.den) +
                             ":pixel_aspect=" + std::to_string(aspect.num) + "/" + std::to_string(aspect.den);
  if (avfilter_graph_create_filter(&in, avfilter_get_by_name("buffer"), "in", source.c_str(), nullptr, &graph) < 0 ||
      avfilter_graph_create_filter(&out, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, &graph) < 0)
    return Status::BadFormat;
  return Status::Ok;
}

Status FilterChain::buildOne(const char* filter, const Options& options, const AVFrame& like, AVRational timeBase,
                             int threads) {
  clear();
  quietLibraryMessages();
  std::unique_ptr<AVFilterGraph, GraphDeleter> graph(avfilter_graph_alloc());
  if (!graph) return Status::Memory;
  // The thread count has to be set before filters are added to the graph.
  graph->nb_threads = threads;
  // The filter takes the pictures as they are, or the chain is refused: no conversion is slipped in.
  avfilter_graph_set_auto_convert(graph.get(), AVFILTER_AUTO_CONVERT_NONE);
  AVFilterContext* in = nullptr;
  AVFilterContext* out = nullptr;
  if (const Status ends = makeEnds(*graph, like, timeBase, in, out); ends != Status::Ok) return ends;
  const AVFilter* kind = avfilter_get_by_name(filter);
  // Allocated without being initialised, because the options must be in place before
  // avfilter_init_str runs.
  AVFilterContext* middle = kind ? avfilter_graph_alloc_filter(graph.get(), kind, filter) : nullptr;
  if (!middle) return kind ? Status::Memory : Status::BadFormat;
  // The options belong to the filter's private data, a child object of its context, hence the
  // search through children. An unknown name or a value out of range ends the build.
  for (const auto& [name, value] : options)
    if (av_opt_set(middle, name.c_str(), value.c_str(), AV_OPT_SEARCH_CHILDREN) < 0) return Status::BadFormat;
  if (avfilter_init_str(middle, nullptr) < 0 || avfilter_link(in, 0, middle, 0) < 0 ||
      avfilter_link(middle, 0, out, 0) < 0 || avfilter_graph_config(graph.get(), nullptr) < 0)
    return Status::BadFormat;
  m_graph = std::move(graph);
  m_source = in;
  m_sink = out;
  m_filter = middle;
  return Status::Ok;
}

// Only buildOne sets m_filter, so a chain made by build answers BadParam.
Status FilterChain::setOption(const char* name, const std::string& value) {
  if (!m_filter) return Status::BadParam;
  return av_opt_set(m_filter, name, value.c_str(), AV_OPT_SEARCH_CHILDREN) < 0 ? Status::BadFormat : Status::Ok;
}

// Unlike buildOne, this leaves libavfilter's automatic conversion on, so a format conversion may
// be inserted between filters that disagree.
Status FilterChain::build(const std::string& filters, const AVFrame& like, AVRational timeBase, int threads) {
  clear();
  quietLibraryMessages();
  std::unique_ptr<AVFilterGraph, GraphDeleter> graph(avfilter_graph_alloc());
  if (!graph) return Status::Memory;
  graph->nb_threads = threads;
  AVFilterContext* in = nullptr;
  AVFilterContext* out = nullptr;
  if (const Status ends = makeEnds(*graph, like, timeBase, in, out); ends != Status::Ok) return ends;
  // Named from the text's side: its input is fed by the source, its output feeds the sink.
  InOutPtr fedBySource = endOfChain("in", in);
  // The parser assumes the labels "in" and "out" for the text's unlabelled ends, so these names
  // must stay as they are.
  InOutPtr feedsSink = endOfChain("out", out);
  if (!fedBySource || !feedsSink) return Status::Memory;
  // Ownership is released because the parser rewrites both lists; what it leaves in them is freed
  // below, whether or not it succeeded.
  AVFilterInOut* inputs = feedsSink.release();
  AVFilterInOut* outputs = fedBySource.release();
  const int parsed = avfilter_graph_parse_ptr(graph.get(), filters.c_str(), &inputs, &outputs, nullptr);
  avfilter_inout_free(&inputs);
  avfilter_inout_free(&outputs);
  if (parsed < 0 || avfilter_graph_config(graph.get(), nullptr) < 0) return Status::BadFormat;
  m_graph = std::move(graph);
  m_source = in;
  m_sink = out;
  return Status::Ok;
}

Status FilterChain::send(const AVFrame* picture) {
  if (!m_graph) return Status::BadParam;
  // The source takes a reference of its own: the caller's picture stays as it is.
  const int sent = av_buffersrc_add_frame_flags(m_source, const_cast<AVFrame*>(picture), AV_BUFFERSRC_FLAG_KEEP_REF);
  if (sent == AVERROR(ENOMEM)) return Status::Memory;
  return sent < 0 ? Status::BadFormat : Status::Ok;
}

FilterChain::Out FilterChain::receive(AVFrame& out) {
  // Emptied before any test, so that out holds no old picture on Later, End or Failed either.
  av_frame_unref(&out);
  if (!m_graph) return Out::Failed;
  const int got = av_buffersink_get_frame(m_sink, &out);
  if (got >= 0) {
    const AVRational sinkBase = av_buffersink_get_time_base(m_sink);
    // Only the presentation time is the filters' to change; the other times are copied as they came.
    if (av_cmp_q(sinkBase, m_timeBase) != 0 && out.pts != AV_NOPTS_VALUE)
      out.pts = av_rescale_q(out.pts, sinkBase, m_timeBase);
    return Out::Picture;
  }
  // The filters need another picture first: send one, then ask again.
  if (got == AVERROR(EAGAIN)) return Out::Later;
  return got == AVERROR_EOF ? Out::End : Out::Failed;
}

}  // namespace media
