// The compressors on offer: each four-character code with its name, the libavcodec encoder
// behind it, how that encoder takes quality, key frames and data rate, and what it suits.
// Internal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavutil/pixfmt.h>
}

struct AVCodecContext;

namespace media {

// How an encoder is told the quality that the user chose.
enum class QualityControl {
  None,          // lossless or fixed quality
  QScale,        // quantiser on every frame (mpeg4, mjpeg)
  FrameQuality,  // lambda on every frame (cinepak)
  Crf,           // a constant rate factor: x264, x265, the AV1 encoders, libvpx's VP9 (crfWorst)
  Profile,       // a profile chosen by quality (ProRes: Proxy, LT, standard, HQ)
};

// How an encoder is told the key-frame rate. Each way puts key frames at 0, N, 2N... and
// nowhere else: the encoders' own key frames at a change of scene are turned off.
enum class KeyFrameControl {
  None,           // no control: every frame a key frame (intra-only codecs), or the encoder's choice
  GopSize,        // the context's GOP size and least key-frame interval (mpeg4, ffv1, cinepak,
                  // the AV1 encoders, libvpx's VP9)
  KeyIntMin,      // the least key-frame interval alone (msvideo1)
  EncoderParams,  // keyint, min-keyint and scenecut in the encoder's parameter string (x264, x265)
};

struct CompressorInfo {
  uint32_t fourcc;            // as stored in the file; 0 ("DIB ") stores frames as they are, or
                              // names none (codecs that AVI refuses)
  uint32_t handler;           // the code the caller chooses by
  const char* name;           // shown in the chooser, with the code after it
  const char* encoder;        // libavcodec encoder name; nullptr for "DIB "
  AVPixelFormat pixelFormat;  // what the encoder is fed, converted from 24-bit BGR
  QualityControl quality;
  KeyFrameControl keyFrames;
  bool rateControl;      // honours a data rate
  bool sizeMultipleOf4;  // width and height must be multiples of 4
  // What the command-line render tells of it: what it suits, in a few words, and how fast it
  // encodes, for the warning of a codec that is slow at the size on the machine: the pixels a
  // second that one core of a desktop machine encodes of camera footage with it, roughly, at the
  // settings it is opened with (0: fast at any size, never named), and whether its threads
  // share the work over every core or it runs on one.
  const char* suits = "";
  double pixelsPerCoreSecond = 0;
  bool everyCore = false;
  // The window's compressor chooser offers it: it writes AVI, which holds it cleanly. The
  // others are the command-line render's alone.
  bool windowOffers = true;
  // The code MP4 and QuickTime files store for it where the muxer's own does not suit every
  // player ("hvc1" for HEVC); 0: the muxer's.
  uint32_t isoTag = 0;
  // Codes a frame of two fields as fields when asked (interlaced DCT and field motion), and
  // writes their order into the bitstream: x264, MPEG-4 Part 2, ProRes. The others code every
  // frame whole, which keeps its fields, and only the frames and the container say so.
  bool codesFields = false;
  // The constant rate factor of QualityControl::Crf: -q 100 asks for 0, -q 0 for crfWorst, and
  // an output without -q (and without a data rate) gets crfDefault.
  int crfWorst = 51;
  int crfDefault = 23;
  int crfBest = 0;  // SVT-AV1 reads 0 as "none given
  // The encoder's own options that it is opened with, as FFmpeg names them ("preset=8:..."): its
  // speed where FFmpeg's default is far slower than the codec's usual use.
  const char* encoderOptions = "";
  // The shortest key-frame interval it can be told: SVT-AV1 cannot make every frame a key frame.
  int leastKeyFrameEvery = 1;
  // The smallest width and height it encodes.
  int leastSide = 1;
  // It takes pictures of more than 8 bits: pictures deeper than that are encoded at their own
  // depth and chroma where it has a format of them (keptPixelFormat), not at pixelFormat.
  bool keepsDepth = false;
  // Opening it takes the better part of a second (SVT-AV1 sets up its threads and buffers): the
  // sizes it takes are judged by its rules (leastSide, whole blocks of chroma) rather than by
  // opening it, and a size it refuses all the same is refused when the output opens it.
  bool opensSlowly = false;
  // A data rate is also its ceiling, over a buffer of a second; SVT-AV1 takes a ceiling only
  // above the rate (for capped constant quality), and aims at the rate alone.
  bool rateIsCeiling = true;

  bool uncompressed() const { return encoder == nullptr; }
  std::string label() const;  // "Motion JPEG (MJPG)"
};

// A four-character code as a file stores it, first character in the lowest byte.
constexpr uint32_t fourcc(const char (&c)[5]) {
  return uint32_t{uint8_t(c[0])} | uint32_t{uint8_t(c[1])} << 8 | uint32_t{uint8_t(c[2])} << 16 |
         uint32_t{uint8_t(c[3])} << 24;
}

constexpr uint32_t kFourccDib = fourcc("DIB ");

// Every compressor the running libavcodec offers that the window's chooser shows, in the order
// shown.
const std::vector<CompressorInfo>& compressorCatalogue();
// Those and the ones only the command-line render offers after them (HEVC, ProRes).
const std::vector<CompressorInfo>& movieCompressors();
// The window's entry for a handler code (case-insensitive), or nullptr.
const CompressorInfo* findCompressor(uint32_t handler);
// True when the compressor takes a width x height 24-bit image (tried once per size).
bool compressorAccepts(const CompressorInfo& info, int width, int height);

std::string fourccText(uint32_t fourcc);

// Sets the encoder's own options (CompressorInfo::encoderOptions) on the context before it opens.
// Those this build of the encoder does not know are left out. False when they cannot be set.
bool setEncoderOptions(const CompressorInfo& info, AVCodecContext& context);

// Sets the parameter string of the encoders that take one (x264, x265), before they open: x265's
// messages off, as FFmpeg's own are, with keyFrameEvery above 0 key frames at 0, N, 2N...
// alone (no key frame at a change of scene, no open group), and x264's fields in the order
// given (AV_FIELD_TT or AV_FIELD_BB; else progressive). With turnDistance above 0 the frames
// are an alternation whose turns begin most like the frame that far back (EncoderSettings): the
// references reach it (as many as keep the stream playable where players play it), each of
// x264's macroblocks takes one reference whole, and a switch of source is no change of scene
// that earns a key frame.
void setEncoderParams(const CompressorInfo& info, int keyFrameEvery, AVCodecContext& context,
                      AVFieldOrder fields = AV_FIELD_PROGRESSIVE, int turnDistance = 0);

}  // namespace media
