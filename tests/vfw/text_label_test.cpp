// A label burned into decoded pictures as they go to an encoder: in every pixel format drawtext
// takes, at awkward sizes and in each corner, every sample of every plane outside the label's
// box is the one the picture had, and the box's own samples are darkened; a format drawtext
// does not take is refused, untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include "media/ffmpeg_ptr.h"
#include "media/picture/text_label.h"

namespace duvo::test::vfw::text_label {

using media::TextLabel;

// The bytes of one sample of a plane: both chroma components where they share it (NV12).
size_t sampleBytes(const AVPixFmtDescriptor& desc, int plane) {
  size_t bytes = 1;
  for (int c = 0; c < desc.nb_components; ++c)
    if (desc.comp[c].plane == plane) bytes = static_cast<size_t>(desc.comp[c].step);
  return bytes;
}

// A picture whose samples all differ from their neighbours' and sit well above black (a deep
// format's high bytes at 1).
media::FramePtr makePicture(int width, int height, AVPixelFormat format) {
  media::FramePtr picture = media::makeFrame();
  if (!picture || !media::newPicture(*picture, format, width, height)) return nullptr;
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
  const bool deep = desc->comp[0].depth > 8;
  for (int plane = 0; plane < av_pix_fmt_count_planes(format); ++plane) {
    const int rows = plane == 0 ? height : AV_CEIL_RSHIFT(height, desc->log2_chroma_h);
    const int columns = plane == 0 ? width : AV_CEIL_RSHIFT(width, desc->log2_chroma_w);
    const int rowBytes = columns * static_cast<int>(sampleBytes(*desc, plane));
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < rowBytes; ++x) {
        const int value = 120 + (x * 7 + y * 13 + plane * 31) % 100;
        picture->data[plane][y * picture->linesize[plane] + x] = static_cast<uint8_t>(deep && x % 2 ? 1 : value);
      }
    }
  }
  return picture;
}

// The samples of a picture's planes inside and outside the box that differ between the
// two pictures; inside, luma's alone are counted.
struct Changes {
  long inside = 0, insideSamples = 0, outside = 0;
};
Changes changesOf(const AVFrame& before, const AVFrame& after, const TextLabel::Box& box) {
  Changes changes;
  const AVPixelFormat format = static_cast<AVPixelFormat>(before.format);
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
  for (int plane = 0; plane < av_pix_fmt_count_planes(format); ++plane) {
    const size_t bytes = sampleBytes(*desc, plane);
    const int sx = plane == 0 ? 0 : desc->log2_chroma_w, sy = plane == 0 ? 0 : desc->log2_chroma_h;
    const int rows = AV_CEIL_RSHIFT(before.height, sy), columns = AV_CEIL_RSHIFT(before.width, sx);
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < columns; ++x) {
        const bool in =
            (x << sx) >= box.x && (x << sx) < box.x + box.width && (y << sy) >= box.y && (y << sy) < box.y + box.height;
        const bool changed = std::memcmp(before.data[plane] + y * before.linesize[plane] + x * bytes,
                                         after.data[plane] + y * after.linesize[plane] + x * bytes, bytes) != 0;
        if (!in) {
          changes.outside += changed;
        } else if (plane == 0) {
          ++changes.insideSamples;
          changes.inside += changed;
        }
      }
    }
  }
  return changes;
}

TEST(TextLabel, OnlyTheBoxChangesInEveryFormatItTakes) {
  const AVPixelFormat formats[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ422P,    AV_PIX_FMT_YUV444P, AV_PIX_FMT_YUV411P,
                                   AV_PIX_FMT_YUV410P, AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_NV12};
  struct Size {
    int width, height;
  };
  const Size sizes[] = {{97, 65}, {161, 121}, {50, 31}};
  const TextLabel::Corner corners[] = {TextLabel::Corner::TopLeft, TextLabel::Corner::TopRight,
                                       TextLabel::Corner::BottomLeft, TextLabel::Corner::BottomRight};
  for (const AVPixelFormat format : formats) {
    for (const Size size : sizes) {
      for (const TextLabel::Corner corner : corners) {
        SCOPED_TRACE(testing::Message() << av_get_pix_fmt_name(format) << " " << size.width << " x " << size.height
                                        << " corner " << static_cast<int>(corner));
        media::FramePtr before = makePicture(size.width, size.height, format);
        media::FramePtr after = makePicture(size.width, size.height, format);
        ASSERT_TRUE(before && after);
        TextLabel label(size.width, size.height, corner);
        TextLabel::Box box;
        ASSERT_EQ(label.boxOf("b.mp4 東京", box), media::Status::Ok);
        ASSERT_FALSE(box.empty());
        EXPECT_EQ(box.x % 4 + box.y % 4 + box.width % 4 + box.height % 4, 0);
        EXPECT_LE(box.x + box.width, size.width);
        EXPECT_LE(box.y + box.height, size.height);
        ASSERT_EQ(label.draw("b.mp4 東京", *after), media::Status::Ok);
        const Changes changes = changesOf(*before, *after, box);
        EXPECT_EQ(changes.outside, 0);
        EXPECT_GT(changes.inside, changes.insideSamples * 9 / 10);
      }
    }
  }
}

TEST(TextLabel, AFormatItDoesNotTakeIsLeftAlone) {
  // Big-endian samples, which drawtext refuses.
  media::FramePtr before = makePicture(64, 48, AV_PIX_FMT_YUV420P16BE);
  media::FramePtr after = makePicture(64, 48, AV_PIX_FMT_YUV420P16BE);
  ASSERT_TRUE(before && after);
  TextLabel label(64, 48, TextLabel::Corner::TopLeft);
  EXPECT_EQ(label.draw("a.mp4", *after), media::Status::BadFormat);
  for (int plane = 0; plane < 3; ++plane)
    for (int y = 0; y < (plane ? 24 : 48); ++y)
      EXPECT_EQ(std::memcmp(before->data[plane] + y * before->linesize[plane],
                            after->data[plane] + y * after->linesize[plane], plane ? 64 : 128),
                0);
  // Again, without trying drawtext anew.
  EXPECT_EQ(label.draw("a.mp4", *after), media::Status::BadFormat);
}

}  // namespace duvo::test::vfw::text_label
