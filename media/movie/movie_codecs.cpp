// The codecs and containers a movie output offers, named and described as the command-line
// render names them.
#include "media/movie/movie_codecs.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "media/output/compressor_catalogue.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avconfig.h>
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

// The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
// char can hold.
std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// "clip.MKV" gives ".mkv" and so the matroska entry. A path with no extension, or one not listed,
// gives null.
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

// The encoder's formats that pictures can be kept in: planar YUV without alpha, in this
// machine's byte order.
std::vector<AVPixelFormat> yuvFormatsOf(const AVCodec& encoder) {
  std::vector<AVPixelFormat> found;
  for (const AVPixelFormat* f = encoder.pix_fmts; f && *f != AV_PIX_FMT_NONE; ++f) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(*f);
    if (d && d->nb_components == 3 && (d->flags & AV_PIX_FMT_FLAG_PLANAR) &&
        !(d->flags & AV_PIX_FMT_FLAG_BE) == !AV_HAVE_BIGENDIAN &&
        !(d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL)))
      found.push_back(*f);
  }
  return found;
}

}  // namespace

std::string keptPixelFormat(const MovieCodec& codec, const std::vector<std::string>& pictureFormats) {
  if (!codec.compressor || !codec.compressor->keepsDepth || codec.compressor->uncompressed()) return "";
  // The deepest picture, and the finest chroma among the deepest.
  const AVPixFmtDescriptor* wanted = nullptr;
  for (const std::string& name : pictureFormats) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(av_get_pix_fmt(name.c_str()));
    // RGB counts as YUV of its depth with chroma at every pixel, which it is made into.
    if (!d || d->nb_components < 3 || (d->flags & AV_PIX_FMT_FLAG_PAL)) continue;
    if (!wanted || d->comp[0].depth > wanted->comp[0].depth ||
        (d->comp[0].depth == wanted->comp[0].depth &&
         d->log2_chroma_w + d->log2_chroma_h < wanted->log2_chroma_w + wanted->log2_chroma_h))
      wanted = d;
  }
  const AVCodec* encoder = avcodec_find_encoder_by_name(codec.compressor->encoder);
  if (!wanted || wanted->comp[0].depth <= 8 || !encoder) return "";
  // The nearest: the depth first (deeper before shallower), then the chroma (finer before coarser).
  const auto distance = [&](const AVPixFmtDescriptor& d) {
    const int depth = d.comp[0].depth - wanted->comp[0].depth;
    const int across = d.log2_chroma_w - wanted->log2_chroma_w, down = d.log2_chroma_h - wanted->log2_chroma_h;
    const bool finer = across <= 0 && down <= 0;
    return (depth >= 0 ? depth : 100 - depth) * 1000 + (finer ? 0 : 100) + std::abs(across) + std::abs(down);
  };
  AVPixelFormat best = AV_PIX_FMT_NONE;
  int bestDistance = 0;
  for (const AVPixelFormat f : yuvFormatsOf(*encoder)) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(f);
    if (d->comp[0].depth <= 8) continue;  // the codec's own format does as well
    if (best == AV_PIX_FMT_NONE || distance(*d) < bestDistance) {
      best = f;
      bestDistance = distance(*d);
    }
  }
  return best == AV_PIX_FMT_NONE ? "" : av_get_pix_fmt_name(best);
}

std::string hdrRule(const std::string& path, const MovieCodec& codec, const std::string& pixelFormat) {
  const char* muxer = containerMuxer(path);
  if (muxer && std::string(muxer) == "avi") return ": AVI stores no colour tags (.mkv or .mp4 with HEVC can)";
  std::string format = pixelFormat;
  if (format.empty()) format = keptPixelFormat(codec, {"yuv420p10le"});
  if (format.empty() && codec.compressor && !codec.compressor->uncompressed())
    format = av_get_pix_fmt_name(codec.compressor->pixelFormat);
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(av_get_pix_fmt(format.c_str()));
  if (!d || d->comp[0].depth < 10 || (d->flags & AV_PIX_FMT_FLAG_RGB))
    return std::string(": ") + codec.code + " " + (format.empty() ? "stores 24-bit images" : "is " + format) +
           " here, of 8 bits (HEVC, VP9, AV1 or ProRes take 10)";
  return "";
}

bool isPixelFormat(const std::string& name) { return av_get_pix_fmt(name.c_str()) != AV_PIX_FMT_NONE; }

std::string pixelFormatRule(const MovieCodec& codec, const std::string& pixelFormat) {
  if (pixelFormat.empty()) return "";
  const AVPixelFormat wanted = av_get_pix_fmt(pixelFormat.c_str());
  if (wanted == AV_PIX_FMT_NONE) return ": FFmpeg knows no such pixel format";
  const AVCodec* encoder = codec.compressor && !codec.compressor->uncompressed()
                               ? avcodec_find_encoder_by_name(codec.encoder.c_str())
                               : nullptr;
  // Uncompressed frames are the canvas's 24-bit images as they are.
  if (!encoder) return ": it stores 24-bit images as they are";
  std::string list;
  for (const AVPixelFormat* f = encoder->pix_fmts; f && *f != AV_PIX_FMT_NONE; ++f) {
    if (*f == wanted) return "";
    list += (list.empty() ? "" : ", ") + std::string(av_get_pix_fmt_name(*f));
  }
  return list.empty() ? ": it takes none but its own" : ": it takes " + list;
}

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

// Built once, at the first call, and never changed after, so the pointers findMovieCodec returns
// stay valid.
const std::vector<MovieCodec>& movieCodecs() {
  static const std::vector<MovieCodec> codecs = [] {
    std::vector<MovieCodec> made;
    for (const CompressorInfo& info : movieCompressors()) made.push_back(movieCodecOf(info));
    return made;
  }();
  return codecs;
}

// Case is ignored in what was given. Several encoders can share one format name, and then the
// first in the list wins.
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

// Commas separate all but the last, which follows "or": ".avi, .mkv, .mp4 or .mov".
std::string movieExtensionsText() {
  std::string text;
  const size_t count = std::size(kContainers);
  for (size_t i = 0; i < count; ++i)
    text += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + kContainers[i].extension;
  return text;
}

// An unlisted extension has no muxer and holds nothing; testing that first also keeps a null name
// out of muxerHolds, which makes a string of it.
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
