#include "media/picture/colour_tags.h"

#include <cstring>

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavutil/frame.h>
}

namespace media {

namespace {

// The tag's number, read as the int it is stored in (a C enumeration), and replaced by
// `unknown` when it is not below `end`, its enumeration's count.
template <typename Tag>
void keepBelow(Tag& tag, int end, Tag unknown) {
  static_assert(sizeof(Tag) == sizeof(int), "FFmpeg's colour enumerations are stored as int");
  int value = 0;
  std::memcpy(&value, &tag, sizeof value);
  if (value < 0 || value >= end) tag = unknown;
}

template <typename Tagged>
void keepKnown(Tagged& tagged) {
  keepBelow(tagged.color_trc, AVCOL_TRC_NB, AVCOL_TRC_UNSPECIFIED);
  keepBelow(tagged.color_primaries, AVCOL_PRI_NB, AVCOL_PRI_UNSPECIFIED);
  keepBelow(tagged.chroma_location, AVCHROMA_LOC_NB, AVCHROMA_LOC_UNSPECIFIED);
}

}  // namespace

void keepKnownColourTags(AVFrame& picture) {
  keepKnown(picture);
  keepBelow(picture.colorspace, AVCOL_SPC_NB, AVCOL_SPC_UNSPECIFIED);
  keepBelow(picture.color_range, AVCOL_RANGE_NB, AVCOL_RANGE_UNSPECIFIED);
}

void keepKnownColourTags(AVCodecParameters& parameters) {
  keepKnown(parameters);
  keepBelow(parameters.color_space, AVCOL_SPC_NB, AVCOL_SPC_UNSPECIFIED);
  keepBelow(parameters.color_range, AVCOL_RANGE_NB, AVCOL_RANGE_UNSPECIFIED);
}

}  // namespace media
