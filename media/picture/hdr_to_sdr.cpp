/*
 * Converts PQ and HLG pictures into 8-bit BT.709 ones at video range. convert() checks the
 * transfer and size, lets curvesLayout() pass the picture through or repack it, takes the peak
 * from the caller's metadata, then runs either the sampled curves or the double-precision loop.
 * Both routes get the same Source and headroom, so they differ in how they calculate and not in
 * what they are told. The curves, the repacked frame and its scaler stay in the object between
 * calls, so one object must not convert two pictures at once. The SDR tags are written last, over
 * the properties copied from the source.
 */
#include "media/picture/hdr_to_sdr.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/mastering_display_metadata.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "media/picture/colour_matrix.h"

namespace media {

namespace {

// The brightest the picture's light reaches, over reference white: what its metadata says of the
// content (MaxCLL) or the screen it was mastered on, else what its transfer can carry (PQ's
// 10,000 cd/m², HLG's nominal 1,000).
double signalPeak(const AVFrame& picture, DynamicRange range) {
  double nits = 0;
  if (const AVFrameSideData* light = av_frame_get_side_data(&picture, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL))
    nits = reinterpret_cast<const AVContentLightMetadata*>(light->data)->MaxCLL;
  // The mastering screen is asked only when MaxCLL is absent or 0; its maximum counts only where
  // has_luminance says it was filled in.
  if (nits <= 0)
    if (const AVFrameSideData* mastering = av_frame_get_side_data(&picture, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA)) {
      const auto* display = reinterpret_cast<const AVMasteringDisplayMetadata*>(mastering->data);
      if (display->has_luminance) nits = av_q2d(display->max_luminance);
    }
  // HLG drops whatever the metadata said: with a MaxCLL of 4,000 an HLG picture still gets 1,000,
  // while a PQ one keeps 4,000.
  if (range == DynamicRange::Hlg || nits <= 0) nits = range == DynamicRange::Pq ? 10000.0 : 1000.0;
  // A picture no brighter than reference white has nothing to roll off.
  return std::max(nits / ToneMapping::kReferenceWhite, 1.0);
}

// The format a picture of `format` is converted in: itself where the curves take it, else planar
// YUV of 16 bits, subsampled as it is where they take that (RGB as 4:4:4).
AVPixelFormat curvesFormatFor(AVPixelFormat format) {
  if (ToneCurves::takes(format)) return format;
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  // Hardware frames have no samples to read here, palettised ones hold indexes, and fewer than
  // three components means there is no colour to map.
  if (!d || (d->flags & (AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_PAL)) || d->nb_components < 3)
    return AV_PIX_FMT_NONE;
  if (d->flags & AV_PIX_FMT_FLAG_RGB) return AV_PIX_FMT_YUV444P16LE;
  if (d->log2_chroma_w == 1 && d->log2_chroma_h == 1) return AV_PIX_FMT_YUV420P16LE;
  if (d->log2_chroma_w == 1 && d->log2_chroma_h == 0) return AV_PIX_FMT_YUV422P16LE;
  // Other subsamplings, such as 4:4:0 or 4:1:1, go up to 4:4:4, so no chroma resolution is lost.
  return AV_PIX_FMT_YUV444P16LE;
}

// Must be given the picture that will be read, not the caller's: repacking changes the depth, and
// for RGB the matrix and range too.
ToneMapping::Source sourceOf(const AVFrame& picture, DynamicRange range, double peak) {
  ToneMapping::Source source;
  source.pq = range == DynamicRange::Pq;
  source.primaries = picture.color_primaries;
  source.matrix = picture.colorspace;
  // An unspecified range counts as video range.
  source.fullRange = picture.color_range == AVCOL_RANGE_JPEG;
  source.depth = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture.format))->comp[0].depth;
  source.peak = peak;
  return source;
}

template <typename Sample>
const Sample* row(const AVFrame& picture, int plane, int y) {
  // linesize counts bytes, so the offset is added before the cast to Sample.
  return reinterpret_cast<const Sample*>(picture.data[plane] + static_cast<ptrdiff_t>(y) * picture.linesize[plane]);
}

// Keeps clear of codes 0 and 255, which 8-bit video reserves: 254.7 rounds to 255 and comes out as
// 254.
uint8_t rounded(double code) { return static_cast<uint8_t>(std::clamp(std::lround(code), 1L, 254L)); }

// Each pixel worked out in double precision with the chroma sample it lies in; a chroma sample
// out is that of the mean of its pixels' signals, as the curves give it.
template <typename Sample>
void convertExactly(const ToneMapping& mapping, const AVFrame& in, AVFrame& out, int shiftW, int shiftH) {
  // Rounded up, so that an odd edge keeps its chroma: 5 pixels across at a shift of 1 give 3
  // columns, the last covering one pixel.
  const int columns = AV_CEIL_RSHIFT(in.width, shiftW), rows = AV_CEIL_RSHIFT(in.height, shiftH);
  for (int cy = 0; cy < rows; ++cy)
    for (int cx = 0; cx < columns; ++cx) {
      const int blue = row<Sample>(in, 1, cy)[cx], red = row<Sample>(in, 2, cy)[cx];
      double blueSum = 0, redSum = 0, lumaSum = 0;
      int pixels = 0;
      // The block is cut at the picture's edge, and pixels counts what is left: the corner block
      // of a 5 x 5 picture in 4:2:0 is divided by 1, not 4.
      for (int y = cy << shiftH; y < std::min(in.height, (cy + 1) << shiftH); ++y)
        for (int x = cx << shiftW; x < std::min(in.width, (cx + 1) << shiftW); ++x) {
          const std::array<double, 3> light = mapping.lightOf(row<Sample>(in, 0, y)[x], blue, red);
          const double r = ToneMapping::signalOfLight(light[0]), g = ToneMapping::signalOfLight(light[1]),
                       b = ToneMapping::signalOfLight(light[2]);
          const double luma = kBt709Red * r + (1 - kBt709Red - kBt709Blue) * g + kBt709Blue * b;
          out.data[0][static_cast<ptrdiff_t>(y) * out.linesize[0] + x] =
              rounded(kLumaCodeOffset + kLumaCodeScale * luma);
          blueSum += b;
          redSum += r;
          lumaSum += luma;
          ++pixels;
        }
      // The difference of the sums over the count is the mean of blue minus luma. In a grey block
      // the two are equal and the code is the bare offset.
      out.data[1][static_cast<ptrdiff_t>(cy) * out.linesize[1] + cx] =
          rounded(kChromaCodeOffset + kBlueCodeScale * (blueSum - lumaSum) / pixels);
      out.data[2][static_cast<ptrdiff_t>(cy) * out.linesize[2] + cx] =
          rounded(kChromaCodeOffset + kRedCodeScale * (redSum - lumaSum) / pixels);
    }
}

}  // namespace

DynamicRange dynamicRangeOf(AVColorTransferCharacteristic transfer) {
  if (transfer == AVCOL_TRC_SMPTE2084) return DynamicRange::Pq;
  if (transfer == AVCOL_TRC_ARIB_STD_B67) return DynamicRange::Hlg;
  // Untagged transfers end up here too, and convert() turns them away with BadParam.
  return DynamicRange::Standard;
}

std::string dynamicRangeName(DynamicRange range) {
  switch (range) {
    case DynamicRange::Pq: return "HDR10 (PQ)";
    case DynamicRange::Hlg: return "HLG";
    default: return {};
  }
}

const AVFrame* HdrToSdr::curvesLayout(const AVFrame& picture, Status& status) {
  const auto format = static_cast<AVPixelFormat>(picture.format);
  const AVPixelFormat wanted = curvesFormatFor(format);
  // status is set ahead of each step to what its failure would mean. It counts only when null is
  // returned: a picture passed straight through leaves BadFormat in it.
  status = Status::BadFormat;
  if (wanted == AV_PIX_FMT_NONE) return nullptr;
  if (wanted == format) return &picture;
  status = Status::Memory;
  if (!m_repacked && !(m_repacked = makeFrame())) return nullptr;
  // sws_getCachedContext either returns the old context or frees it and makes another, so
  // ownership is released to it first and the result taken back.
  m_repacker.reset(sws_getCachedContext(m_repacker.release(), picture.width, picture.height, format, picture.width,
                                        picture.height, wanted, SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr,
                                        nullptr));
  status = Status::BadFormat;
  if (!m_repacker) return nullptr;
  const bool rgb = av_pix_fmt_desc_get(format)->flags & AV_PIX_FMT_FLAG_RGB;
  // RGB is carried in BT.2020's matrix at full range, which the colour science then undoes.
  if (rgb) setScalerColour(m_repacker.get(), ColourMatrix::Bt2020, true, true);
  status = Status::Memory;
  if (!newPicture(*m_repacked, wanted, picture.width, picture.height, &picture)) return nullptr;
  // sourceOf() reads these tags later, so they must agree with the matrix and range the scaler was
  // just given.
  if (rgb) {
    m_repacked->colorspace = AVCOL_SPC_BT2020_NCL;
    m_repacked->color_range = AVCOL_RANGE_JPEG;
  }
  status = Status::BadFormat;
  // sws_scale returns the rows it wrote; a short count or a negative error both fail.
  if (sws_scale(m_repacker.get(), picture.data, picture.linesize, 0, picture.height, m_repacked->data,
                m_repacked->linesize) != picture.height)
    return nullptr;
  status = Status::Ok;
  return m_repacked.get();
}

Status HdrToSdr::convert(const AVFrame& picture, AVFrame& sdr) {
  const DynamicRange range = dynamicRangeOf(picture.color_trc);
  if (range == DynamicRange::Standard) return Status::BadParam;
  if (picture.width <= 0 || picture.height <= 0) return Status::BadFormat;
  Status status = Status::Ok;
  const AVFrame* in = curvesLayout(picture, status);
  if (!in) return status;
  const double peak = signalPeak(picture, range);
  const ToneMapping::Source source = sourceOf(*in, range, peak);
  const auto format = static_cast<AVPixelFormat>(in->format);
  if (m_route != Route::Exact) {
    // The size is left out because the curves do not depend on it, and the headroom because it is
    // fixed for the object. A changed peak does force new curves.
    const Key key{in->format, in->color_trc, in->color_primaries, in->colorspace, in->color_range, peak};
    if (!m_curves || !(key == m_curvesKey)) {
      m_curves = std::make_unique<ToneCurves>(ToneMapping(source, m_headroom), format);
      m_curvesKey = key;
    }
    if (const Status made = m_curves->apply(*in, sdr, m_route == Route::Curves); made != Status::Ok) return made;
  } else {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    if (const Status made = ToneCurves::newSdrPicture(*in, sdr); made != Status::Ok) return made;
    const ToneMapping mapping(source, m_headroom);
    // Samples deeper than 8 bits take two bytes each.
    if (d->comp[0].depth > 8)
      convertExactly<uint16_t>(mapping, *in, sdr, d->log2_chroma_w, d->log2_chroma_h);
    else
      convertExactly<uint8_t>(mapping, *in, sdr, d->log2_chroma_w, d->log2_chroma_h);
  }
  // This brings over the source's HDR tags and side data as well, so the lines below must follow
  // it; done earlier, they would be undone.
  if (av_frame_copy_props(&sdr, &picture) < 0) return Status::Memory;
  sdr.color_primaries = AVCOL_PRI_BT709;
  sdr.color_trc = AVCOL_TRC_BT709;
  sdr.colorspace = AVCOL_SPC_BT709;
  sdr.color_range = AVCOL_RANGE_MPEG;
  // Left in place, the light metadata would describe the HDR picture and could make a player
  // tone-map a second time.
  av_frame_remove_side_data(&sdr, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL);
  av_frame_remove_side_data(&sdr, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA);
  return Status::Ok;
}

}  // namespace media
