#include "media/picture/hdr_to_sdr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/mastering_display_metadata.h>
#include <libavutil/pixdesc.h>
}

namespace media {

namespace {

// BT.2408's HDR reference white, which an SDR screen shows as its white.
constexpr double kReferenceWhite = 203.0;
// Where the roll-off begins, as a share of reference white.
constexpr double kRollOffFrom = 0.8;

const char* transferName(DynamicRange range) { return range == DynamicRange::Pq ? "smpte2084" : "arib-std-b67"; }

// zimg's names; what a picture leaves untagged is what HDR footage is made with.
const char* primariesName(AVColorPrimaries primaries) {
  switch (primaries) {
    case AVCOL_PRI_BT709: return "709";
    case AVCOL_PRI_SMPTE170M: return "170m";
    case AVCOL_PRI_SMPTE240M: return "240m";
    case AVCOL_PRI_SMPTE432: return "smpte432";
    default: return "2020";
  }
}

const char* matrixName(AVColorSpace space) {
  switch (space) {
    case AVCOL_SPC_BT709: return "709";
    case AVCOL_SPC_BT470BG: return "470bg";
    case AVCOL_SPC_SMPTE170M: return "170m";
    case AVCOL_SPC_BT2020_CL: return "2020_cl";
    case AVCOL_SPC_ICTCP: return "ictcp";
    case AVCOL_SPC_RGB: return "gbr";
    default: return "2020_ncl";
  }
}

// The brightest the picture's light reaches, over reference white: what its metadata says of the
// content (MaxCLL) or the screen it was mastered on, else what its transfer can carry (PQ's
// 10,000 cd/m², HLG's nominal 1,000).
double signalPeak(const AVFrame& picture, DynamicRange range) {
  double nits = 0;
  if (const AVFrameSideData* light = av_frame_get_side_data(&picture, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL))
    nits = reinterpret_cast<const AVContentLightMetadata*>(light->data)->MaxCLL;
  if (nits <= 0)
    if (const AVFrameSideData* mastering = av_frame_get_side_data(&picture, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA)) {
      const auto* display = reinterpret_cast<const AVMasteringDisplayMetadata*>(mastering->data);
      if (display->has_luminance) nits = av_q2d(display->max_luminance);
    }
  if (range == DynamicRange::Hlg || nits <= 0) nits = range == DynamicRange::Pq ? 10000.0 : 1000.0;
  // A picture no brighter than reference white has nothing to roll off.
  return std::max(nits / kReferenceWhite, 1.0);
}

// 8 bits, subsampled as the picture is.
const char* sdrFormat(const AVFrame& picture) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture.format));
  if (!d || (d->flags & AV_PIX_FMT_FLAG_RGB) || d->nb_components < 3) return "yuv444p";
  if (d->log2_chroma_w == 1 && d->log2_chroma_h == 1) return "yuv420p";
  if (d->log2_chroma_w == 1 && d->log2_chroma_h == 0) return "yuv422p";
  return "yuv444p";
}

bool needsEvening(const AVFrame& picture) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture.format));
  return d && (picture.width % (1 << d->log2_chroma_w) != 0 || picture.height % (1 << d->log2_chroma_h) != 0);
}

// A copy of picture grown to whole chroma samples, its last column and row repeated.
Status evenedCopy(const AVFrame& picture, AVFrame& evened) {
  const auto format = static_cast<AVPixelFormat>(picture.format);
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  av_frame_unref(&evened);
  evened.format = format;
  evened.width = picture.width + (picture.width % (1 << d->log2_chroma_w) != 0);
  evened.height = picture.height + (picture.height % (1 << d->log2_chroma_h) != 0);
  if (av_frame_get_buffer(&evened, 0) < 0) return Status::Memory;
  if (av_frame_copy_props(&evened, &picture) < 0) return Status::Memory;
  av_image_copy(evened.data, evened.linesize, const_cast<const uint8_t**>(picture.data), picture.linesize, format,
                picture.width, picture.height);
  const int planes = av_pix_fmt_count_planes(format);
  for (int p = 0; p < planes; ++p) {
    const bool chroma = (p == 1 || p == 2) && !(d->flags & AV_PIX_FMT_FLAG_RGB);
    const int rows = chroma ? AV_CEIL_RSHIFT(picture.height, d->log2_chroma_h) : picture.height;
    const int evenRows = chroma ? AV_CEIL_RSHIFT(evened.height, d->log2_chroma_h) : evened.height;
    const int bytes = av_image_get_linesize(format, picture.width, p);
    const int evenBytes = av_image_get_linesize(format, evened.width, p);
    const int extra = evenBytes - bytes;
    uint8_t* data = evened.data[p];
    if (extra > 0 && extra <= bytes)
      for (int y = 0; y < rows; ++y)
        std::memcpy(data + y * evened.linesize[p] + bytes, data + y * evened.linesize[p] + bytes - extra, extra);
    for (int y = rows; y < evenRows; ++y)
      std::memcpy(data + y * evened.linesize[p], data + (rows - 1) * evened.linesize[p], evenBytes);
  }
  return Status::Ok;
}

// The filters that bring picture to SDR, leaving in `format`.
std::string filtersFor(const AVFrame& picture, DynamicRange range, double peak, const char* format) {
  char filters[640];
  std::snprintf(filters, sizeof filters,
                "zscale=tin=%s:pin=%s:min=%s:rin=%s:t=linear:npl=%g:p=709,format=gbrpf32le,"
                "tonemap=mobius:param=%g:desat=0:peak=%.6f,"
                "zscale=t=709:m=709:r=limited,format=%s",
                transferName(range), primariesName(picture.color_primaries), matrixName(picture.colorspace),
                picture.color_range == AVCOL_RANGE_JPEG ? "full" : "limited", kReferenceWhite, kRollOffFrom, peak,
                format);
  return filters;
}

}  // namespace

DynamicRange dynamicRangeOf(AVColorTransferCharacteristic transfer) {
  if (transfer == AVCOL_TRC_SMPTE2084) return DynamicRange::Pq;
  if (transfer == AVCOL_TRC_ARIB_STD_B67) return DynamicRange::Hlg;
  return DynamicRange::Standard;
}

std::string dynamicRangeName(DynamicRange range) {
  switch (range) {
    case DynamicRange::Pq: return "HDR10 (PQ)";
    case DynamicRange::Hlg: return "HLG";
    default: return {};
  }
}

Status HdrToSdr::convert(const AVFrame& picture, AVFrame& sdr) {
  const DynamicRange range = dynamicRangeOf(picture.color_trc);
  if (range == DynamicRange::Standard) return Status::BadParam;
  const double peak = signalPeak(picture, range);
  const bool byTable = m_route == Route::Table && ColourTable::takes(static_cast<AVPixelFormat>(picture.format));
  const Status made = byTable ? convertByTable(picture, range, peak, sdr) : convertByFilters(picture, range, peak, sdr);
  if (made != Status::Ok) return made;
  sdr.color_primaries = AVCOL_PRI_BT709;
  sdr.color_trc = AVCOL_TRC_BT709;
  sdr.colorspace = AVCOL_SPC_BT709;
  sdr.color_range = AVCOL_RANGE_MPEG;
  av_frame_remove_side_data(&sdr, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL);
  av_frame_remove_side_data(&sdr, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA);
  return Status::Ok;
}

namespace {

// The tables made so far, the latest last: the window's two readers, a render's two sources and
// the next movie opened of the same kind share one.
constexpr size_t kTablesKept = 4;
std::mutex g_tablesMutex;
std::vector<std::pair<HdrToSdr::Key, std::shared_ptr<const ColourTable>>> g_tables;

// The table for pictures like picture, made by the filters over its lattice; nullptr, with why
// in status, when they refuse it.
std::shared_ptr<const ColourTable> tableFor(const AVFrame& picture, DynamicRange range, double peak,
                                            const HdrToSdr::Key& key, Status& status) {
  const std::lock_guard lock(g_tablesMutex);
  for (const auto& [made, table] : g_tables)
    if (made == key) return table;
  const auto format = static_cast<AVPixelFormat>(picture.format);
  FramePtr lattice = ColourTable::lattice(format);
  FramePtr converted = makeFrame();
  auto table = std::make_shared<ColourTable>();
  status = Status::Memory;
  if (!lattice || !converted) return nullptr;
  // Every point of the lattice once, in 16 bits.
  FilterChain chain;
  if ((status = chain.build(filtersFor(picture, range, peak, "yuv444p16le"), *lattice, AVRational{1, 1}, 1)) !=
      Status::Ok)
    return nullptr;
  status = Status::BadFormat;
  if (chain.send(lattice.get()) != Status::Ok || chain.receive(*converted) != FilterChain::Out::Picture) return nullptr;
  if ((status = table->fill(*converted, format)) != Status::Ok) return nullptr;
  if (g_tables.size() == kTablesKept) g_tables.erase(g_tables.begin());
  g_tables.emplace_back(key, table);
  return table;
}

}  // namespace

Status HdrToSdr::convertByTable(const AVFrame& picture, DynamicRange range, double peak, AVFrame& sdr) {
  const Key key{
      0, 0, picture.format, picture.color_trc, picture.color_primaries, picture.colorspace, picture.color_range, peak};
  if (!m_table || !(key == m_tableKey)) {
    m_table = nullptr;
    Status made = Status::Ok;
    if (!(m_table = tableFor(picture, range, peak, key, made))) return made;
    m_tableKey = key;
  }
  if (const Status looked = m_table->apply(picture, sdr); looked != Status::Ok) return looked;
  return av_frame_copy_props(&sdr, &picture) < 0 ? Status::Memory : Status::Ok;
}

Status HdrToSdr::convertByFilters(const AVFrame& picture, DynamicRange range, double peak, AVFrame& sdr) {
  // zimg takes a subsampled picture only in whole chroma samples: one of an odd size goes in with
  // its last column or row repeated, which is cut off again after.
  const AVFrame* source = &picture;
  if (needsEvening(picture)) {
    if (!m_evened && !(m_evened = makeFrame())) return Status::Memory;
    if (const Status evened = evenedCopy(picture, *m_evened); evened != Status::Ok) return evened;
    source = m_evened.get();
  }
  const Key key{source->width,           source->height,     picture.format,      picture.color_trc,
                picture.color_primaries, picture.colorspace, picture.color_range, peak};
  if (!m_chain.built() || !(key == m_key)) {
    m_key = {};
    if (const Status built =
            m_chain.build(filtersFor(picture, range, peak, sdrFormat(picture)), *source, AVRational{1, 1}, m_threads);
        built != Status::Ok)
      return built;
    m_key = key;
  }
  // One picture in, one out: the chain holds nothing back.
  if (const Status sent = m_chain.send(source); sent != Status::Ok) {
    m_chain.clear();
    return sent;
  }
  if (m_chain.receive(sdr) != FilterChain::Out::Picture) {
    m_chain.clear();
    return Status::BadFormat;
  }
  // Cut back to the picture's own size: the rows and columns kept start where they did.
  sdr.width = picture.width;
  sdr.height = picture.height;
  return Status::Ok;
}

}  // namespace media
