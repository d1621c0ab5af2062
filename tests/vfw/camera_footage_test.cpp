// Footage as cameras and phones make it, read through the service as the window reads it:
// pictures converted with the colour matrix and range they are tagged with, turned upright by
// the stream's display rotation, and movies as long as their edit lists say. ffmpeg's own decode
// is the reference; every column is compared, in a buffer that ends at an inaccessible page.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "support/camera_footage.h"
#include "support/guarded_buffer.h"
#include "support/image_compare.h"
#include "support/temp_dir.h"
#include "testing/media_objects.h"
#include "vfw/vfw.h"

using namespace duvo::test;

namespace duvo::test::vfw::camera_footage {

// Every frame of the stream at path, read in order, compared with ffmpeg's decode of the file.
// With `filter`, ffmpeg's decode as stored through that filter is the reference.
void expectFramesAsFfmpegShowsThem(const std::string& path, int tolerance, const std::string& filter = {}) {
  const std::vector<DibImage> decoded = decodeWithFfmpeg(path, filter);
  ASSERT_FALSE(decoded.empty());
  AVIFileInit();
  PAVISTREAM stream = nullptr;
  ASSERT_EQ(AVIStreamOpenFromFileA(&stream, path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr), AVIERR_OK);
  BITMAPINFOHEADER header{};
  LONG size = sizeof header;
  ASSERT_EQ(AVIStreamReadFormat(stream, 0, &header, &size), AVIERR_OK);
  EXPECT_EQ(header.biWidth, decoded[0].width);
  EXPECT_EQ(header.biHeight, decoded[0].height);
  EXPECT_EQ(AVIStreamLength(stream), static_cast<LONG>(decoded.size()));
  for (LONG frame = 0; frame < AVIStreamLength(stream) && frame < static_cast<LONG>(decoded.size()); ++frame) {
    GuardedBuffer buffer(header.biSizeImage);
    ASSERT_EQ(AVIStreamRead(stream, frame, 1, buffer.data(), static_cast<LONG>(buffer.size()), nullptr, nullptr),
              AVIERR_OK);
    DibImage got = makeDibImage(header.biWidth, header.biHeight);
    ASSERT_EQ(got.bytes.size(), buffer.size());
    std::memcpy(got.bytes.data(), buffer.data(), buffer.size());
    EXPECT_EQ(columnsDiffer(got, decoded[frame], tolerance), "") << "frame " << frame;
  }
  AVIStreamRelease(stream);
  AVIFileExit();
  EXPECT_EQ(platform::testing::openAviStreamCount(), 0u);
}

struct TaggedSource {
  const char* name;
  std::vector<std::string> encodeArgs;
  std::vector<int> widths;
  int tolerance = 0;  // levels: 4:4:4 has a converter of its own, rounded where libswscale's is not
};

std::string taggedName(const ::testing::TestParamInfo<TaggedSource>& info) { return info.param.name; }

class TaggedColour : public ::testing::TestWithParam<TaggedSource> {};

TEST_P(TaggedColour, EveryPictureAsFfmpegShowsIt) {
  TempDir dir("duvo-tagged");
  for (int width : GetParam().widths) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    const std::string path = dir.file(std::to_string(width) + ".mp4");
    ASSERT_TRUE(makeFootage(path, width, 8, 2, GetParam().encodeArgs));
    expectFramesAsFfmpegShowsThem(path, GetParam().tolerance);
  }
}

std::vector<std::string> h264(const char* pixelFormat, std::vector<std::string> tags) {
  std::vector<std::string> args = {"-c:v", "libx264", "-qp", "10", "-pix_fmt", pixelFormat};
  args.insert(args.end(), tags.begin(), tags.end());
  return args;
}

const std::vector<int> kEvenWidths = {2, 6, 34, 520, 1918};
const std::vector<int> kAnyWidths = {1, 7, 33, 39, 521};

INSTANTIATE_TEST_SUITE_P(
    Matrices, TaggedColour,
    ::testing::Values(TaggedSource{"Untagged", h264("yuv420p", {}), kEvenWidths},
                      TaggedSource{"Bt709", h264("yuv420p", {"-colorspace", "bt709"}), kEvenWidths},
                      TaggedSource{"Bt601", h264("yuv420p", {"-colorspace", "smpte170m"}), kEvenWidths},
                      TaggedSource{"Bt2020", h264("yuv420p", {"-colorspace", "bt2020nc"}), kEvenWidths},
                      TaggedSource{"Smpte240m", h264("yuv420p", {"-colorspace", "smpte240m"}), kEvenWidths},
                      TaggedSource{"Fcc", h264("yuv420p", {"-colorspace", "fcc"}), kEvenWidths},
                      TaggedSource{"Bt709FullRange", h264("yuv420p", {"-colorspace", "bt709", "-color_range", "pc"}),
                                   kEvenWidths},
                      TaggedSource{"Bt709TenBits", h264("yuv420p10le", {"-colorspace", "bt709"}), kEvenWidths},
                      TaggedSource{"Bt709FullChroma", h264("yuv444p", {"-colorspace", "bt709"}), kAnyWidths, 1},
                      TaggedSource{"Bt2020FullChromaFullRange",
                                   h264("yuv444p", {"-colorspace", "bt2020nc", "-color_range", "pc"}), kAnyWidths, 1}),
    taggedName);

// A phone's clip is stored as the camera saw it, with the turn that shows it upright; the
// service gives it upright at the size it is shown, as ffmpeg does.
struct Rotation {
  const char* name;
  std::vector<std::string> encodeArgs;
  const char* container;
  int tolerance = 0;
};

std::string rotationName(const ::testing::TestParamInfo<Rotation>& info) { return info.param.name; }

class DisplayRotation : public ::testing::TestWithParam<Rotation> {};

TEST_P(DisplayRotation, EveryTurnAsFfmpegShowsIt) {
  TempDir dir("duvo-rotated");
  for (const auto& [width, height] : {std::pair{38, 22}, std::pair{522, 6}, std::pair{6, 1918}}) {
    const std::string stored = dir.file("stored" + std::to_string(width) + GetParam().container);
    ASSERT_TRUE(makeFootage(stored, width, height, 3, GetParam().encodeArgs));
    for (int degrees : {0, 90, 180, 270}) {
      SCOPED_TRACE(testing::Message() << width << " x " << height << " turned " << degrees);
      const std::string turned = dir.file(std::to_string(degrees) + GetParam().container);
      ASSERT_TRUE(makeRotatedCopy(stored, turned, degrees));
      expectFramesAsFfmpegShowsThem(turned, GetParam().tolerance);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DisplayRotation,
    ::testing::Values(Rotation{"H264", {"-c:v", "libx264", "-qp", "10", "-pix_fmt", "yuv420p"}, ".mp4"},
                      Rotation{"H264FullChroma", {"-c:v", "libx264", "-qp", "10", "-pix_fmt", "yuv444p"}, ".mp4", 1},
                      // Chroma halved across only: turned after the conversion, where ffmpeg first
                      // converts to a layout that it can turn; the two round apart.
                      Rotation{"MotionJpeg422", {"-c:v", "mjpeg", "-pix_fmt", "yuvj422p"}, ".mov", 2}),
    rotationName);

// A display matrix may also mirror the picture: it is shown mirrored, as the ffmpeg program's
// hflip and vflip filters show it (this machine's ffmpeg turns such a picture by half a turn
// instead, which later releases mended).
TEST(DisplayMirror, MirroredPicturesAreShownMirrored) {
  TempDir dir("duvo-mirrored");
  const std::string stored = dir.file("stored.mp4");
  ASSERT_TRUE(makeFootage(stored, 38, 22, 3, {"-c:v", "libx264", "-qp", "10", "-pix_fmt", "yuv420p"}));
  struct Mirror {
    const char* filter;
    int a, d, tx, ty;
  };
  for (const Mirror& m : {Mirror{"hflip", -1, 1, 38, 0}, Mirror{"vflip", 1, -1, 0, 22}}) {
    SCOPED_TRACE(m.filter);
    const std::string mirrored = dir.file(std::string(m.filter) + ".mp4");
    std::filesystem::copy_file(stored, mirrored);
    ASSERT_TRUE(setDisplayMatrix(mirrored, m.a, 0, 0, m.d, m.tx, m.ty));
    expectFramesAsFfmpegShowsThem(mirrored, 0, m.filter);
  }
}

// An edit list that leaves samples out at either end: the movie is what it shows.
TEST(EditList, LengthAndFramesAreThePresentationSpan) {
  TempDir dir("duvo-edits");
  const std::string stored = dir.file("stored.mp4");
  // B-frames, as phones store them: the edit list already starts past the decoder's delay.
  ASSERT_TRUE(makeFootage(stored, 48, 32, 30, {"-c:v", "libx264", "-bf", "2", "-pix_fmt", "yuv420p"}));
  // 30 frames of 512 ticks at 15360 a second in the track; the movie counts 1000 a second.
  struct Edit {
    const char* name;
    unsigned showTicks;
    int mediaTime;
  };
  for (const Edit& edit : {Edit{"end trimmed", 900, 1024}, Edit{"both ends trimmed", 800, 1024 + 3 * 512}}) {
    SCOPED_TRACE(edit.name);
    const std::string trimmed = dir.file(std::string(edit.name) + ".mp4");
    std::filesystem::copy_file(stored, trimmed);
    ASSERT_TRUE(setEditList(trimmed, edit.showTicks, edit.mediaTime));
    const size_t shown = decodeWithFfmpeg(trimmed).size();
    EXPECT_GT(shown, 0u);
    EXPECT_LT(shown, 30u);
    expectFramesAsFfmpegShowsThem(trimmed, 0);
  }
}

}  // namespace duvo::test::vfw::camera_footage
