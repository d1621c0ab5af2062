/*
 * Runs pictures through a libavfilter graph described by a text, with a buffer source at one end
 * and a buffer sink at the other. build makes and configures the graph, send feeds the source and
 * receive takes results from the sink, converting their times back to the base given to build. The
 * graph owns both end filters, so m_source and m_sink are valid only while m_graph is set, and
 * that pointer alone tells whether the chain can be used.
 */
#include "media/picture/filter_chain.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include "media/library_messages.h"

namespace media {

namespace {

// The links between the chain's ends and its text; freed by libavfilter's own function.
struct InOutDeleter {
  void operator()(AVFilterInOut* links) const { avfilter_inout_free(&links); }
};
using InOutPtr = std::unique_ptr<AVFilterInOut, InOutDeleter>;

// The name is duplicated because avfilter_inout_free frees it along with the link. The filter is
// only pointed to and stays the graph's. Null when either allocation fails.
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
// A moved-from chain keeps stale m_source and m_sink but a null m_graph, which is why send and
// receive test the graph.
FilterChain::FilterChain(FilterChain&&) noexcept = default;
FilterChain& FilterChain::operator=(FilterChain&&) noexcept = default;

void FilterChain::clear() {
  m_graph.reset();
  m_source = m_sink = nullptr;
}

// Clears the old chain first and sets the members only at the very end, so after a failure built()
// is false and the half-made graph is freed on return.
Status FilterChain::build(const std::string& filters, const AVFrame& like, AVRational timeBase, int threads) {
  clear();
  quietLibraryMessages();
  std::unique_ptr<AVFilterGraph, GraphDeleter> graph(avfilter_graph_alloc());
  if (!graph) return Status::Memory;
  // Must be set before the first filter is added to the graph.
  graph->nb_threads = threads;
  const AVRational aspect = like.sample_aspect_ratio.num > 0 && like.sample_aspect_ratio.den > 0
                                ? like.sample_aspect_ratio
                                : AVRational{1, 1};
  // An unusable time base becomes microseconds; receive reports times in this substitute too, as
  // it is what m_timeBase keeps.
  const AVRational base = timeBase.num > 0 && timeBase.den > 0 ? timeBase : AVRational{1, 1000000};
  const std::string source = "video_size=" + std::to_string(like.width) + "x" + std::to_string(like.height) +
                             ":pix_fmt=" + std::to_string(like.format) + ":time_base=" + std::to_string(base.num) +
                             "/" + std::to_string(base.den) + ":pixel_aspect=" + std::to_string(aspect.num) + "/" +
                             std::to_string(aspect.den);
  AVFilterContext* in = nullptr;
  AVFilterContext* out = nullptr;
  if (avfilter_graph_create_filter(&in, avfilter_get_by_name("buffer"), "in", source.c_str(), nullptr, graph.get()) <
          0 ||
      avfilter_graph_create_filter(&out, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph.get()) < 0)
    return Status::BadFormat;
  // Named from the text's side: its input is fed by the source, its output feeds the sink.
  InOutPtr fedBySource = endOfChain("in", in);
  InOutPtr feedsSink = endOfChain("out", out);
  if (!fedBySource || !feedsSink) return Status::Memory;
  // The parser takes over both lists and changes the pointers, so the owners let go first.
  // Whatever it leaves unlinked is freed below, whether or not parsing succeeded.
  AVFilterInOut* inputs = feedsSink.release();
  AVFilterInOut* outputs = fedBySource.release();
  const int parsed = avfilter_graph_parse_ptr(graph.get(), filters.c_str(), &inputs, &outputs, nullptr);
  avfilter_inout_free(&inputs);
  avfilter_inout_free(&outputs);
  if (parsed < 0 || avfilter_graph_config(graph.get(), nullptr) < 0) return Status::BadFormat;
  m_graph = std::move(graph);
  m_source = in;
  m_sink = out;
  m_timeBase = base;
  return Status::Ok;
}

// A null picture marks the end of input, after which receive hands out what the filters still held
// and then End.
Status FilterChain::send(const AVFrame* picture) {
  if (!m_graph) return Status::BadParam;
  // The source takes a reference of its own: the caller's picture stays as it is.
  const int sent = av_buffersrc_add_frame_flags(m_source, const_cast<AVFrame*>(picture), AV_BUFFERSRC_FLAG_KEEP_REF);
  if (sent == AVERROR(ENOMEM)) return Status::Memory;
  return sent < 0 ? Status::BadFormat : Status::Ok;
}

FilterChain::Out FilterChain::receive(AVFrame& out) {
  av_frame_unref(&out);
  if (!m_graph) return Out::Failed;
  const int got = av_buffersink_get_frame(m_sink, &out);
  if (got >= 0) {
    // A deinterlacer that counts in 1/50 for input in 1/25 gives pts 6, which becomes 3 again; an
    // odd 7 falls between and rounds to 4.
    const AVRational sinkBase = av_buffersink_get_time_base(m_sink);
    // Only the presentation time is the filters' to change; the other times are copied as they came.
    if (av_cmp_q(sinkBase, m_timeBase) != 0 && out.pts != AV_NOPTS_VALUE)
      out.pts = av_rescale_q(out.pts, sinkBase, m_timeBase);
    return Out::Picture;
  }
  // Later means that the filters need another picture before they can give one, so it is no error.
  if (got == AVERROR(EAGAIN)) return Out::Later;
  return got == AVERROR_EOF ? Out::End : Out::Failed;
}

}  // namespace media
