// The codecs and containers a movie output offers, named and described as the command-line
// render names them.
#include "media/movie/movie_codecs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>

#include "media/output/compressor_catalogue.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

namespace media {

namespace {

struct Container {
  const char* extension;
  const char* muxer;
};
const Container kContainers[] = {
    {".avi", "avi"}, {".mkv", "matroska"}, {".mp4", "mp4"}, {".mov", "mov"}, {".webm", "webm"}};

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

const Container* containerOf(const std::string& path) {
  const std::string extension = lowered(std::filesystem::path(path).extension().string());
  for (const Container& c : kContainers)
    if (extension == c.extension) return &c;
  return nullptr;
}

MovieCodec movieCodecOf(const CompressorInfo& info) {
  const AVCodec* encoder = info.uncompressed() ? nullptr : avcodec_find_encoder_by_name(info.encoder);
  return MovieCodec{.code = fourccText(info.handler),
                    .name = info.name,
                    .encoder = info.uncompressed() ? "rawvideo" : info.encoder,
                    .format = encoder ? avcodec_get_name(encoder->id) : "rawvideo",
                    .suits = info.suits,
                    .pixelsPerCoreSecond = info.pixelsPerCoreSecond,
                    .everyCore = info.everyCore,
                    .compressor = &info};
}

}  // namespace

std::string sizeRule(const CompressorInfo& info, int width, int height) {
  if (width < info.leastSide || height < info.leastSide) {
    const std::string side = std::to_string(info.leastSide);
    return ": it takes sizes from " + side + " x " + side;
  }
  if (info.sizeMultipleOf4) return ": it takes sizes in multiples of 4";
  // Colour stored for blocks of 2 x 2 (or 2 x 1) pixels needs whole blocks.
  const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(info.pixelFormat);
  if (!format) return "";
  const int across = 1 << format->log2_chroma_w, down = 1 << format->log2_chroma_h;
  if (width % across == 0 && height % down == 0) return "";
  if (across == 2 && down == 2) return ": it takes even sizes";
  if (across == 2 && down == 1) return ": it takes even widths";
  return "";
}

const std::vector<MovieCodec>& movieCodecs() {
  static const std::vector<MovieCodec> codecs = [] {
    std::vector<MovieCodec> made;
    for (const CompressorInfo& info : movieCompressors()) made.push_back(movieCodecOf(info));
    return made;
  }();
  return codecs;
}

const MovieCodec* findMovieCodec(const std::string& given) {
  std::string wanted = lowered(given);
  // Trailing blanks of a code ("DIB ") are easily lost on a command line, or kept.
  while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
  if (wanted.empty()) return nullptr;
  for (const MovieCodec& c : movieCodecs())
    if (wanted == lowered(c.code) || wanted == lowered(c.name) || wanted == c.encoder || wanted == c.format) return &c;
  return nullptr;
}

bool codecTakesSize(const MovieCodec& codec, int width, int height) {
  return codec.compressor && compressorAccepts(*codec.compressor, width, height);
}

bool isMovieExtension(const std::string& path) { return containerOf(path) != nullptr; }

std::string movieExtension(const std::string& path) {
  const Container* container = containerOf(path);
  return container ? container->extension : "";
}

std::string movieExtensionsText() {
  std::string text;
  const size_t count = std::size(kContainers);
  for (size_t i = 0; i < count; ++i)
    text += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + kContainers[i].extension;
  return text;
}

bool containerHolds(const std::string& path, const MovieCodec& codec) {
  const char* muxer = containerMuxer(path);
  return muxer && codec.compressor && muxerHolds(muxer, *codec.compressor);
}

bool muxerHolds(const char* muxer, const CompressorInfo& info) {
  // AVI holds what the window writes into it; FFmpeg's AVI muxer takes HEVC and ProRes too, but
  // under codes that few players know.
  if (std::string(muxer) == "avi") return info.windowOffers;
  if (std::string(muxer) == "matroska") return true;
  // The other containers have no place for a DIB's rows.
  if (info.uncompressed()) return false;
  const AVCodec* encoder = avcodec_find_encoder_by_name(info.encoder);
  const AVOutputFormat* format = av_guess_format(muxer, nullptr, nullptr);
  if (!encoder || !format) return false;
  // FFmpeg's QuickTime muxer knows their codes but writes them into MP4 alone, where they are
  // defined.
  if (std::string(muxer) == "mov" && (encoder->id == AV_CODEC_ID_AV1 || encoder->id == AV_CODEC_ID_VP9)) return false;
  return avformat_query_codec(format, encoder->id, FF_COMPLIANCE_NORMAL) == 1;
}

const char* containerMuxer(const std::string& path) {
  const Container* container = containerOf(path);
  return container ? container->muxer : nullptr;
}

}  // namespace media
