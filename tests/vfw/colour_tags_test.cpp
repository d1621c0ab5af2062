// A damaged stream may name any number as its colour tags, and MPEG-2's decoder passes them on
// as they stand: pictures whose tags FFmpeg has no name for read as untagged ones, never as a
// value their enumeration cannot hold.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "media/ffmpeg_ptr.h"
#include "media/reading/frame_reader.h"
#include "support/ffmpeg_peer.h"
#include "support/image_compare.h"
#include "support/temp_dir.h"

namespace duvo::test::vfw::colour_tags {

// The number a tag of FFmpeg's C structs holds, read as the int it is stored in.
template <typename Tag>
int storedNumber(const Tag& tag) {
  int value = 0;
  std::memcpy(&value, &tag, sizeof value);
  return value;
}

// Sets the transfer and matrix numbers of every sequence display extension of an MPEG-2 stream.
bool nameUnknownTags(const std::string& path, uint8_t number) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int patched = 0;
  for (size_t i = 0; i + 8 <= bytes.size(); ++i) {
    // An extension start code, then identifier 2 with the colour description flag set.
    if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && bytes[i + 3] == 0xb5 && (bytes[i + 4] >> 4) == 2 &&
        (bytes[i + 4] & 1)) {
      bytes[i + 6] = bytes[i + 7] = number;
      ++patched;
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return patched > 0 && static_cast<bool>(out);
}

TEST(ColourTags, NumbersWithoutANameReadAsUntagged) {
  TempDir dir("duvo-colour-tags");
  const std::string path = dir.file("tags.m2v");
  ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25", "-frames:v", "4", "-c:v", "mpeg2video",
                         "-g", "2", "-color_trc", "bt709", "-color_primaries", "bt709", "-colorspace", "bt709", path}));
  ASSERT_TRUE(nameUnknownTags(path, 243));

  std::unique_ptr<media::FrameReader> reader;
  ASSERT_EQ(media::FrameReader::openMovie(path, reader), media::Status::Ok);
  EXPECT_EQ(reader->dynamicRange(), media::DynamicRange::Standard);
  media::FramePtr picture = media::makeFrame();
  ASSERT_TRUE(picture);
  std::vector<DibImage> read;
  for (int32_t frame = reader->start(); frame < reader->start() + reader->length(); ++frame) {
    ASSERT_EQ(reader->readPicture(frame, *picture), media::Status::Ok) << "frame " << frame;
    EXPECT_EQ(storedNumber(picture->color_trc), AVCOL_TRC_UNSPECIFIED) << "frame " << frame;
    EXPECT_EQ(storedNumber(picture->colorspace), AVCOL_SPC_UNSPECIFIED) << "frame " << frame;
    EXPECT_EQ(storedNumber(picture->color_primaries), AVCOL_PRI_BT709) << "frame " << frame;
    DibImage image = makeDibImage(reader->width(), reader->height());
    ASSERT_EQ(reader->read(frame, image.bytes.data()), media::Status::Ok) << "frame " << frame;
    read.push_back(std::move(image));
  }
  // Untagged, the pictures read as ffmpeg reads them: BT.601.
  const std::vector<DibImage> reference = decodeWithFfmpeg(path);
  ASSERT_EQ(read.size(), reference.size());
  for (size_t i = 0; i < read.size(); ++i) EXPECT_TRUE(samePixels(read[i], reference[i])) << "frame " << i;
}

}  // namespace duvo::test::vfw::colour_tags
