#include "media/output/compressor_catalogue.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <tuple>

#include "media/ffmpeg_ptr.h"
#include "media/library_messages.h"
#include "media/output/encoder_packets.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace media {

namespace {

// Encoding speeds measured with this build's encoders: Cinepak takes seconds for a frame of
// 320 x 240 and minutes for one of 1920 x 1080; Microsoft Video 1 a fifth of a second for a
// frame of 1280 x 720; x265 (its medium preset) and ProRes 422 HQ some 4 frames a second at
// 1920 x 1080, a third of H.264's speed there. Every other codec encodes 1080p at several frames
// a second or more.
const CompressorInfo kKnown[] = {
    {.fourcc = 0,
     .handler = kFourccDib,
     .name = "全フレーム 非圧縮",
     .encoder = nullptr,
     .pixelFormat = AV_PIX_FMT_BGR24,
     .quality = QualityControl::None,
     .keyFrames = KeyFrameControl::None,
     .rateControl = false,
     .sizeMultipleOf4 = false,
     .suits = "uncompressed, exact; AVI and Matroska only"},
    {.fourcc = fourcc("MJPG"),
     .handler = fourcc("MJPG"),
     .name = "Motion JPEG",
     .encoder = "mjpeg",
     .pixelFormat = AV_PIX_FMT_YUVJ420P,
     .quality = QualityControl::QScale,
     .keyFrames = KeyFrameControl::None,
     .rateControl = true,
     .sizeMultipleOf4 = false,
     .suits = "every frame a picture; fast, editors take it"},
    {.fourcc = fourcc("FFV1"),
     .handler = fourcc("FFV1"),
     .name = "FFV1 可逆圧縮",
     .encoder = "ffv1",
     .pixelFormat = AV_PIX_FMT_BGR0,
     .quality = QualityControl::None,
     .keyFrames = KeyFrameControl::GopSize,
     .rateControl = false,
     .sizeMultipleOf4 = false,
     .suits = "lossless, compact",
     .keepsDepth = true},
    {.fourcc = fourcc("HFYU"),
     .handler = fourcc("HFYU"),
     .name = "HuffYUV 可逆圧縮",
     .encoder = "huffyuv",
     .pixelFormat = AV_PIX_FMT_RGB24,
     .quality = QualityControl::None,
     .keyFrames = KeyFrameControl::None,
     .rateControl = false,
     .sizeMultipleOf4 = false,
     .suits = "lossless, fast"},
    {.fourcc = fourcc("ULRG"),
     .handler = fourcc("ULRG"),
     .name = "Ut Video RGB 可逆圧縮",
     .encoder = "utvideo",
     .pixelFormat = AV_PIX_FMT_GBRP,
     .quality = QualityControl::None,
     .keyFrames = KeyFrameControl::None,
     .rateControl = false,
     .sizeMultipleOf4 = false,
     .suits = "lossless, fast; FFmpeg-based tools, not VLC or GStreamer"},
    {.fourcc = fourcc("FMP4"),
     .handler = fourcc("FMP4"),
     .name = "MPEG-4 Part 2",
     .encoder = "mpeg4",
     .pixelFormat = AV_PIX_FMT_YUV420P,
     .quality = QualityControl::QScale,
     .keyFrames = KeyFrameControl::GopSize,
     .rateControl = true,
     .sizeMultipleOf4 = false,
     .suits = "small files, old players",
     .codesFields = true},
    {.fourcc = fourcc("H264"),
     .handler = fourcc("H264"),
     .name = "H.264 (x264)",
     .encoder = "libx264",
     .pixelFormat = AV_PIX_FMT_YUV420P,
     .quality = QualityControl::Crf,
     .keyFrames = KeyFrameControl::EncoderParams,
     .rateControl = true,
     .sizeMultipleOf4 = false,
     .suits = "smallest files, every player",
     .codesFields = true},
    {.fourcc = fourcc("cvid"),
     .handler = fourcc("cvid"),
     .name = "Cinepak",
     .encoder = "cinepak",
     .pixelFormat = AV_PIX_FMT_RGB24,
     .quality = QualityControl::FrameQuality,
     .keyFrames = KeyFrameControl::GopSize,
     .rateControl = false,
     .sizeMultipleOf4 = true,
     .suits = "old players; sizes in multiples of 4",
     // A 640 x 480 frame in 0.3 to 1 s.
     .pixelsPerCoreSecond = 0.6e6},
    {.fourcc = fourcc("MSVC"),
     .handler = fourcc("MSVC"),
     .name = "Microsoft Video 1",
     .encoder = "msvideo1",
     .pixelFormat = AV_PIX_FMT_RGB555LE,
     .quality = QualityControl::None,
     .keyFrames = KeyFrameControl::KeyIntMin,
     .rateControl = false,
     .sizeMultipleOf4 = true,
     .suits = "old players; sizes in multiples of 4",
     // A 1080p frame in 70 to 95 ms.
     .pixelsPerCoreSecond = 25e6},
    // The command-line render's alone: the window writes AVI, which has no clean place for them.
    {.fourcc = fourcc("HEVC"),
     .handler = fourcc("HEVC"),
     .name = "HEVC (x265)",
     .encoder = "libx265",
     .pixelFormat = AV_PIX_FMT_YUV420P,
     .quality = QualityControl::Crf,
     .keyFrames = KeyFrameControl::EncoderParams,
     .rateControl = true,
     .sizeMultipleOf4 = false,
     .suits = "smaller than H.264, newer players; MP4, MOV and Matroska",
     // 1080p at 40 frames a second on four cores.
     .pixelsPerCoreSecond = 20e6,
     .everyCore = true,
     .windowOffers = false,
     .isoTag = fourcc("hvc1"),
     .keepsDepth = true},
    {.fourcc = fourcc("apch"),
     .handler = fourcc("apch"),
     .name = "ProRes 422 HQ",
     .encoder = "prores_ks",
     .pixelFormat = AV_PIX_FMT_YUV422P10LE,
     .quality = QualityControl::Profile,
     .keyFrames = KeyFrameControl::None,
     .rateControl = false,
     .sizeMultipleOf4 = false,
     .suits = "every frame a picture, 10-bit, for editing; MOV and Matroska",
     // A 1080p frame in 0.13 s of a test pattern to 0.9 s of heavy grain, HQ.
     .pixelsPerCoreSecond = 8e6,
     .everyCore = true,
     .windowOffers = false,
     .codesFields = true,
     .keepsDepth = true},
    // The web's codecs, at the speeds they are usually run at: FFmpeg's own defaults for libvpx
    // and libaom are their slowest settings, some ten times slower. No DIB code: AVI refuses
    // them, and Matroska names them by codec ids of its own (a code there fails its header).
    {.fourcc = 0,
     .handler = fourcc("VP90"),
     .name = "VP9 (libvpx)",
     .encoder = "libvpx-vp9",
     .pixelFormat = AV_PIX_FMT_YUV420P,
     .quality = QualityControl::Crf,
     .keyFrames = KeyFrameControl::GopSize,
     .rateControl = true,
     .sizeMultipleOf4 = false,
     .suits = "the web's codec, every browser plays it; WebM, MP4 and Matroska",
     // 1080p at 4 to 13 frames a second on two cores, grainy to clean.
     .pixelsPerCoreSecond = 8e6,
     .everyCore = true,
     .windowOffers = false,
     .crfWorst = 63,
     .crfDefault = 32,
     .encoderOptions = "deadline=good:cpu-used=4:row-mt=1",
     .keepsDepth = true},
    {.fourcc = 0,
     .handler = fourcc("AV01"),
     .name = "AV1 (SVT-AV1)",
     .encoder = "libsvtav1",
     .pixelFormat = AV_PIX_FMT_YUV420P,
     .quality = QualityControl::Crf,
     .keyFrames = KeyFrameControl::GopSize,
     .rateControl = true,
     .sizeMultipleOf4 = false,
     .suits = "smallest files, newer browsers and players; WebM, MP4 and Matroska",
     // Preset 8: 1080p at 8 to 15 frames a second on two cores, grainy to clean.
     .pixelsPerCoreSecond = 10e6,
     .everyCore = true,
     .windowOffers = false,
     .crfWorst = 63,
     .crfDefault = 35,
     .crfBest = 1,
     .encoderOptions = "preset=8",
     .leastKeyFrameEvery = 2,
     .leastSide = 64,
     .keepsDepth = true,
     .opensSlowly = true,
     .rateIsCeiling = false},
    {.fourcc = 0,
     .handler = fourcc("AOM "),
     .name = "AV1 (libaom)",
     .encoder = "libaom-av1",
     .pixelFormat = AV_PIX_FMT_YUV420P,
     .quality = QualityControl::Crf,
     .keyFrames = KeyFrameControl::GopSize,
     .rateControl = true,
     .sizeMultipleOf4 = false,
     .suits = "AV1 by the reference encoder, slower than SVT-AV1; WebM, MP4 and Matroska",
     // cpu-used 6: 1080p at 3 to 6 frames a second on two cores.
     .pixelsPerCoreSecond = 4e6,
     .everyCore = true,
     .windowOffers = false,
     .crfWorst = 63,
     .crfDefault = 32,
     .encoderOptions = "cpu-used=6:row-mt=1",
     .keepsDepth = true},
};

// Compares the codes a byte at a time with letter case ignored, so "mjpg" matches "MJPG". The mask
// keeps each value within 0 to 255, the range std::tolower needs.
bool sameCode(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::tolower((a >> shift) & 0xFF) != std::tolower((b >> shift) & 0xFF)) return false;
  return true;
}

// Whether the encoder opens for this size: the one sure test of what it takes.
bool encoderOpens(const CompressorInfo& info, int width, int height) {
  quietLibraryMessages();
  const AVCodec* codec = avcodec_find_encoder_by_name(info.encoder);
  if (!codec) return false;
  EncoderContextPtr context(avcodec_alloc_context3(codec));
  if (!context) return false;
  context->width = width;
  context->height = height;
  context->pix_fmt = info.pixelFormat;
  context->time_base = AVRational{1, 30};
  context->thread_count = 1;
  setEncoderParams(info, 0, *context);
  return setEncoderOptions(info, *context) && avcodec_open2(context.get(), codec, nullptr) >= 0;
}

// The references that keep a stream playable where players play it. H.264: 16 at most, and no
// more than level 5.1's decoded picture buffer holds at the size (22 frames of 1920 x 1080, 5 of
// 3840 x 2160), a level hardware decoders commonly take. HEVC counts the references of each
// picture together with its B-frames' (8 at most): x265 refuses more than 6 with its B-frames,
// and 5 keep the level it gives its own 3 (4 at 1920 x 1080, 5 at 3840 x 2160).
int mostReferences(bool hevc, int width, int height) {
  if (hevc) return 5;
  constexpr int64_t kLevel51BufferBlocks = 184320;
  const int64_t blocks = int64_t{(width + 15) / 16} * ((height + 15) / 16);
  return static_cast<int>(std::clamp<int64_t>(blocks > 0 ? kLevel51BufferBlocks / blocks : 16, 3, 16));
}

}  // namespace

// Reads the lowest byte as the first character and drops trailing spaces, so kFourccDib gives
// "DIB". A code of 0 gives four NUL characters, not an empty string, because only spaces are
// dropped.
std::string fourccText(uint32_t fourcc) {
  std::string text;
  for (int shift = 0; shift < 32; shift += 8) text += static_cast<char>((fourcc >> shift) & 0xFF);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void setEncoderParams(const CompressorInfo& info, int keyFrameEvery, AVCodecContext& context, AVFieldOrder fields,
                      int turnDistance) {
  if (info.uncompressed()) return;
  const std::string encoder = info.encoder;
  const bool x265 = encoder == "libx265";
  if (!x265 && encoder != "libx264") return;
  std::string params = x265 ? "log-level=none" : "";
  if (keyFrameEvery > 0 && info.keyFrames == KeyFrameControl::EncoderParams) {
    const std::string n = std::to_string(keyFrameEvery);
    // x265 opens its groups by default: a player cannot start at the key frame of an open one.
    params += std::string(params.empty() ? "" : ":") + "keyint=" + n + ":min-keyint=" + n + ":scenecut=0" +
              (x265 ? ":open-gop=0" : "");
  }
  if (turnDistance > 0) {
    // Their presets keep 3 references (medium) and find the switches as changes of scene.
    const int references = std::clamp(turnDistance, 3, mostReferences(x265, context.width, context.height));
    params += std::string(params.empty() ? "" : ":") + "ref=" + std::to_string(references);
    if (keyFrameEvery <= 0) params += ":scenecut=0";
    // A reference for each part of a macroblock apart, over that many references, takes x264 a
    // third longer (two thirds at a switch of unlike pictures) for 1% of the bytes: a block at a
    // switch finds its match whole in the same source's last turn.
    if (!x265) params += ":mixed-refs=0";
  }
  // x264 takes the order from each frame as well, but a stream begun as top field first and
  // turned round on its first frame is read as top field first by FFmpeg's parser.
  if (!x265 && (fields == AV_FIELD_TT || fields == AV_FIELD_BB))
    params += std::string(params.empty() ? "" : ":") + (fields == AV_FIELD_TT ? "tff=1" : "bff=1");
  if (!params.empty()) av_opt_set(context.priv_data, x265 ? "x265-params" : "x264-params", params.c_str(), 0);
}

bool setEncoderOptions(const CompressorInfo& info, AVCodecContext& context) {
  if (!info.encoderOptions || !*info.encoderOptions || !context.priv_data) return true;
  AVDictionary* options = nullptr;
  bool made = av_dict_parse_string(&options, info.encoderOptions, "=", ":", 0) >= 0;
  // What the encoder does not take stays in the dictionary, and is dropped with it.
  if (made) made = av_opt_set_dict(context.priv_data, &options) >= 0;
  av_dict_free(&options);
  return made;
}

// Uses the handler rather than the stored fourcc, which is 0 for uncompressed frames and would put
// NUL characters between the brackets.
std::string CompressorInfo::label() const { return std::string(name) + " (" + fourccText(handler) + ")"; }

// The window's entries come first, so that they keep their places in both lists.
const std::vector<CompressorInfo>& movieCompressors() {
  static const std::vector<CompressorInfo> catalogue = [] {
    std::vector<CompressorInfo> found;
    // The uncompressed entry names no encoder to look up, so it is kept whatever libavcodec
    // offers. Table order carries over to the result.
    for (const CompressorInfo& info : kKnown)
      if (info.uncompressed() || avcodec_find_encoder_by_name(info.encoder)) found.push_back(info);
    return found;
  }();
  return catalogue;
}

// Holds copies of the entries, so one compressor has a different address here than in
// movieCompressors(): compare entries by handler, not by pointer.
const std::vector<CompressorInfo>& compressorCatalogue() {
  static const std::vector<CompressorInfo> offered = [] {
    std::vector<CompressorInfo> found;
    for (const CompressorInfo& info : movieCompressors())
      if (info.windowOffers) found.push_back(info);
    return found;
  }();
  return offered;
}

// Searches only the window's list, so the codes "HEVC" and "apch" give nullptr even where
// movieCompressors() has them. The pointer leads into the static list and must not be freed.
const CompressorInfo* findCompressor(uint32_t handler) {
  if (handler == 0) handler = kFourccDib;  // no code: uncompressed, as a zero biCompression says
  for (const CompressorInfo& info : compressorCatalogue())
    if (sameCode(info.handler, handler)) return &info;
  return nullptr;
}

bool compressorAccepts(const CompressorInfo& info, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  if (info.sizeMultipleOf4 && (width % 4 != 0 || height % 4 != 0)) return false;
  if (width < info.leastSide || height < info.leastSide) return false;
  if (info.uncompressed()) return true;
  if (info.opensSlowly) {
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(info.pixelFormat);
    return format && width % (1 << format->log2_chroma_w) == 0 && height % (1 << format->log2_chroma_h) == 0;
  }
  static std::map<std::tuple<uint32_t, int, int>, bool> tried;
  const auto key = std::make_tuple(info.handler, width, height);
  const auto known = tried.find(key);
  if (known != tried.end()) return known->second;
  const bool opens = encoderOpens(info, width, height);
  tried.emplace(key, opens);
  return opens;
}

}  // namespace media
