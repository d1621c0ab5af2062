#include "media/picture/text_label.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "media/ffmpeg_ptr.h"
#include "media/picture/dib_format.h"

namespace media {

namespace {

// The family the window's text asks fontconfig for first.
const char kFont[] = "IPAGothic";
// The box is laid out in blocks of this many pixels each way: the largest chroma subsampling
// of a picture drawtext takes (4:1:0).
const int kBlock = 4;

int blocksDown(int n) { return n / kBlock * kBlock; }
int blocksUp(int n) { return (n + kBlock - 1) / kBlock * kBlock; }

// One line as drawtext shows it: a line break or a tab in a file name would start a new line or
// jump, which the box has no room for.
std::string oneLine(const std::string& text) {
  std::string line = text;
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return line;
}

// A frame that shows the `box` of `whole` (its pixels stay the whole's).
FramePtr viewOf(const AVFrame& whole, const TextLabel::Box& box) {
  FramePtr view = makeFrame();
  if (!view) return nullptr;
  view->format = whole.format;
  view->width = whole.width;
  view->height = whole.height;
  for (int i = 0; i < AV_NUM_DATA_POINTERS; ++i) {
    view->data[i] = whole.data[i];
    view->linesize[i] = whole.linesize[i];
  }
  view->crop_left = static_cast<size_t>(box.x);
  view->crop_top = static_cast<size_t>(box.y);
  view->crop_right = static_cast<size_t>(whole.width - box.x - box.width);
  view->crop_bottom = static_cast<size_t>(whole.height - box.y - box.height);
  if (av_frame_apply_cropping(view.get(), AV_FRAME_CROP_UNALIGNED) < 0) return nullptr;
  return view;
}

// The label's white: in an HDR picture the grey that shows at HDR reference white (203 cd/m²:
// 0.58 of the PQ signal, 0.75 of HLG's; codes 572 and 721 of 10 bits), as an SDR picture's
// white is carried into HDR, rather than the signal's nominal peak. drawtext makes a grey v of
// its colours the luma 16 + 219 x v / 255 of video range, shifted up for more bits.
const char* labelWhite(int transfer) {
  switch (transfer) {
    case AVCOL_TRC_SMPTE2084: return "0x949494";
    case AVCOL_TRC_ARIB_STD_B67: return "0xBFBFBF";
    default: return "white";
  }
}

}  // namespace

TextLabel::TextLabel(int width, int height, Corner corner)
    : m_width(width),
      m_height(height),
      m_corner(corner),
      m_fontSize(std::max(10, static_cast<int>(std::lround(height / 24.0)))),
      m_padding(std::max(2, m_fontSize / 5)),
      m_margin(blocksDown(m_fontSize / 2)) {}

TextLabel::~TextLabel() = default;

FilterChain::Options TextLabel::drawOptions(const std::string& text, int boxWidth, int boxHeight, bool measuring,
                                            const char* white) const {
  // The baseline stays where a Japanese face puts it, whatever the text: a label's letters do
  // not move up and down with the ones it holds.
  const int baseline = m_padding + static_cast<int>(std::lround(m_fontSize * 0.88));
  FilterChain::Options options = {{"font", kFont},       {"fontsize", std::to_string(m_fontSize)},
                                  {"expansion", "none"}, {"text_shaping", "0"},
                                  {"text", text},        {"box", "1"}};
  if (measuring) {
    // The box alone, at the top-left, as wide as drawtext lays the text out.
    options.insert(options.end(),
                   {{"fontcolor", "white@0"}, {"boxcolor", "white"}, {"boxborderw", "0"}, {"x", "0"}, {"y", "0"}});
  } else {
    // The box's border covers the whole picture it is drawn on: the label's box.
    options.insert(options.end(), {{"fontcolor", white},
                                   {"boxcolor", "black@0.5"},
                                   {"boxborderw", std::to_string(std::max(boxWidth, boxHeight))},
                                   {"x", std::to_string(m_padding)},
                                   {"y", std::to_string(baseline) + "-ascent"}});
  }
  return options;
}

Status TextLabel::boxOf(const std::string& given, Box& box) {
  box = Box{};
  const std::string text = oneLine(given);
  if (text.empty()) return Status::Ok;
  if (text == m_measured) {
    box = m_measuredBox;
    return Status::Ok;
  }
  // Measured on a strip of the frame's width: the box's first row.
  FramePtr strip = makeFrame();
  if (!strip) return Status::Memory;
  strip->format = AV_PIX_FMT_GRAY8;
  strip->width = std::max(1, m_width);
  strip->height = 2;
  if (av_frame_get_buffer(strip.get(), 0) < 0) return Status::Memory;
  for (int y = 0; y < strip->height; ++y) std::memset(strip->data[0] + y * strip->linesize[0], 0, strip->width);
  Status result = Status::Ok;
  if (!m_measure.built())
    result = m_measure.buildOne("drawtext", drawOptions(text, 0, 0, true), *strip, AVRational{1, 30}, 1);
  else
    result = m_measure.setOption("text", text);
  if (result != Status::Ok) return result;
  if ((result = m_measure.send(strip.get())) != Status::Ok) return result;
  FramePtr out = makeFrame();
  if (!out) return Status::Memory;
  if (m_measure.receive(*out) != FilterChain::Out::Picture) return Status::BadFormat;
  int textWidth = 0;
  while (textWidth < out->width && out->data[0][textWidth] >= 128) ++textWidth;

  // The frame's margin where there is room for it.
  const int margin = m_width - 2 * m_margin >= kBlock && m_height - 2 * m_margin >= kBlock ? m_margin : 0;
  box.width = std::min(blocksUp(textWidth + 2 * m_padding), blocksDown(m_width - 2 * margin));
  box.height = std::min(blocksUp(m_fontSize + 2 * m_padding), blocksDown(m_height - 2 * margin));
  const bool right = m_corner == Corner::TopRight || m_corner == Corner::BottomRight;
  const bool bottom = m_corner == Corner::BottomLeft || m_corner == Corner::BottomRight;
  box.x = right ? blocksDown(m_width - margin - box.width) : margin;
  box.y = bottom ? blocksDown(m_height - margin - box.height) : margin;
  if (box.empty()) box = Box{};
  m_measured = text;
  m_measuredBox = box;
  return Status::Ok;
}

Status TextLabel::draw(const std::string& given, AVFrame& picture) {
  if (picture.width != m_width || picture.height != m_height) return Status::BadParam;
  if (m_refused.count(picture.format)) return Status::BadFormat;
  const std::string text = oneLine(given);
  Box box;
  if (const Status measured = boxOf(text, box); measured != Status::Ok || box.empty()) return measured;
  FramePtr view = viewOf(picture, box);
  FramePtr part = makeFrame();
  FramePtr out = makeFrame();
  if (!view || !part || !out) return Status::Memory;
  part->format = picture.format;
  part->width = box.width;
  part->height = box.height;
  if (av_frame_get_buffer(part.get(), 0) < 0) return Status::Memory;
  if (av_frame_copy(part.get(), view.get()) < 0) return Status::BadFormat;
  part->pts = m_drawn++;

  const ChainKey key{picture.format, box.width, box.height, picture.color_trc};
  // Labels of many sizes (a frame number's digits growing) each have a chain; a few are kept.
  if (m_drawing.size() >= 64 && !m_drawing.count(key)) m_drawing.clear();
  FilterChain& chain = m_drawing[key];
  Status result = Status::Ok;
  if (!chain.built())
    result = chain.buildOne("drawtext", drawOptions(text, box.width, box.height, false, labelWhite(picture.color_trc)),
                            *part, AVRational{1, 30}, 1);
  else
    result = chain.setOption("text", text);
  if (result != Status::Ok) {
    m_drawing.erase(key);
    if (result == Status::BadFormat) m_refused.insert(picture.format);
    return result;
  }
  if ((result = chain.send(part.get())) != Status::Ok) return result;
  if (chain.receive(*out) != FilterChain::Out::Picture) return Status::BadFormat;
  return av_frame_copy(view.get(), out.get()) < 0 ? Status::BadFormat : Status::Ok;
}

Status TextLabel::drawIntoImage(const std::string& text, uint8_t* image) {
  FramePtr frame = makeFrame();
  if (!frame) return Status::Memory;
  // The image's rows bottom-up: the picture's top row is its last.
  const int rowBytes = bgr24RowBytes(m_width);
  frame->format = AV_PIX_FMT_BGR24;
  frame->width = m_width;
  frame->height = m_height;
  frame->data[0] = image + static_cast<ptrdiff_t>(m_height - 1) * rowBytes;
  frame->linesize[0] = -rowBytes;
  return draw(text, *frame);
}

}  // namespace media
