// Colour tags as decoders and demuxers hand them over. Internal.
#pragma once

struct AVFrame;
struct AVCodecParameters;

namespace media {

// A decoder may pass on whatever number a damaged stream names as its transfer, primaries,
// matrix, range or chroma siting: MPEG-2's decoder copies its eight bits as they stand. A number
// outside what FFmpeg's enumeration holds is made "unspecified", so that the engine never holds
// an enumeration value that its type cannot.
void keepKnownColourTags(AVFrame& picture);
void keepKnownColourTags(AVCodecParameters& parameters);

}  // namespace media
