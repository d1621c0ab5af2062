// Outputs are converted with the colour matrix and range they are tagged with: ffmpeg, which
// honours the tags (and takes an untagged picture for BT.601), decodes the canvas that was
// written, and ffprobe finds the tags. BT.709 from 720 lines on where the file can say so,
// BT.601 below it and where it cannot, BT.601 at full range for Motion JPEG, and no matrix for
// the lossless RGB codecs.
#include <gtest/gtest.h>

#include <string>

#include "media/movie/movie_output.h"
#include "support/colour_check.h"
#include "support/image_compare.h"
#include "support/temp_dir.h"

using namespace duvo::test;

namespace duvo::test::vfw::encoded_colour {

struct EncodedColourCase {
  const char* name;
  const char* code;
  const char* file;
  int width, height;
  ColourTags tags;  // as ffprobe names them
  // 0: every pixel exact. About 2 dB under what each codec gives (H.264 45, Motion JPEG 47,
  // MPEG-4 44 dB), far over what a matrix other than the tag's leaves (27 to 29 dB).
  double minimumPsnr;
};

std::string encodedColourName(const ::testing::TestParamInfo<EncodedColourCase>& info) { return info.param.name; }
void PrintTo(const EncodedColourCase& c, std::ostream* os) { *os << c.name; }

class EncodedColour : public ::testing::TestWithParam<EncodedColourCase> {};

TEST_P(EncodedColour, DecodesToTheCanvasWithTheTagsItCarries) {
  const EncodedColourCase& c = GetParam();
  TempDir dir("duvo-output-colour");
  const std::string path = dir.file(c.file);
  const DibImage canvas = colourBarsImage(c.width, c.height);
  media::MovieSettings settings;
  settings.codec = media::findMovieCodec(c.code);
  ASSERT_TRUE(settings.codec) << c.code;
  std::string reason;
  {
    std::unique_ptr<media::MovieOutput> output = media::MovieOutput::create(path, c.width, c.height, settings, reason);
    ASSERT_TRUE(output) << reason;
    ASSERT_EQ(output->imageBytes(), canvas.bytes.size());
    for (int f = 0; f < 2; ++f) ASSERT_TRUE(output->append(canvas.bytes.data()));
    ASSERT_TRUE(output->finish(reason)) << reason;
  }

  EXPECT_EQ(probeColourTags(path), c.tags);
  const std::vector<DibImage> decoded = decodeWithFfmpeg(path);
  ASSERT_EQ(decoded.size(), 2u);
  for (const DibImage& frame : decoded) {
    if (c.minimumPsnr == 0) {
      EXPECT_TRUE(samePixels(frame, canvas));
    } else {
      EXPECT_GE(psnr(frame, canvas), c.minimumPsnr);
    }
  }
}

const ColourTags kBt709{"tv", "bt709", "bt709", "bt709"};
// BT.601 pictures are of the same primaries and transfer as every other: an ordinary screen's.
const ColourTags kBt601{"tv", "smpte170m", "bt709", "bt709"};
const ColourTags kJpeg{"pc", "bt470bg", "unknown", "unknown"};  // as the JPEG decoder says
const ColourTags kStatedJpeg{"pc", "bt470bg", "bt709", "bt709"};
const ColourTags kUntagged{"unknown", "unknown", "unknown", "unknown"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Outputs, EncodedColour,
    ::testing::Values(
        // H.264 says it in its bitstream, whatever the container.
        EncodedColourCase{"H264Mp4At720", "H264", "out.mp4", 1280, 720, kBt709, 43},
        EncodedColourCase{"H264Mp4At480", "H264", "out.mp4", 640, 480, kBt601, 43},
        EncodedColourCase{"H264MkvAt720", "H264", "out.mkv", 1280, 720, kBt709, 43},
        EncodedColourCase{"H264MkvAt480", "H264", "out.mkv", 640, 480, kBt601, 43},
        EncodedColourCase{"H264AviAt720", "H264", "out.avi", 1280, 720, kBt709, 43},
        EncodedColourCase{"MjpegAviAt720", "MJPG", "out.avi", 1280, 720, kJpeg, 45},
        EncodedColourCase{"MjpegAviAt480", "MJPG", "out.avi", 640, 480, kJpeg, 45},
        // Matroska and QuickTime state the primaries and transfer beside the JPEG's matrix.
        EncodedColourCase{"MjpegMkvAt480", "MJPG", "out.mkv", 640, 480, kStatedJpeg, 45},
        EncodedColourCase{"MjpegMovAt480", "MJPG", "out.mov", 640, 480, kStatedJpeg, 45},
        // MPEG-4 Part 2 says nothing itself: Matroska says it, an AVI file cannot.
        EncodedColourCase{"Mpeg4AviAt720", "FMP4", "out.avi", 1280, 720, kUntagged, 42},
        EncodedColourCase{"Mpeg4AviAt480", "FMP4", "out.avi", 640, 480, kUntagged, 42},
        EncodedColourCase{"Mpeg4MkvAt720", "FMP4", "out.mkv", 1280, 720, kBt709, 42},
        EncodedColourCase{"Mpeg4MkvAt480", "FMP4", "out.mkv", 640, 480, kBt601, 42},
        EncodedColourCase{"Ffv1MkvAt720", "FFV1", "out.mkv", 1280, 720, kUntagged, 0},
        EncodedColourCase{"Ffv1MkvAt480", "FFV1", "out.mkv", 640, 480, kUntagged, 0}),
    encodedColourName);
// clang-format on

}  // namespace duvo::test::vfw::encoded_colour
