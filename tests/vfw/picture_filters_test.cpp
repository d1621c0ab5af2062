// The pictures that libavfilter makes ready to be shown, at awkward sizes: the deinterlacer hands
// out one picture for each picture in, in order and with its time, whatever the size (one too
// small for the filter as it came).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "media/picture/deinterlacer.h"

namespace duvo::test::vfw::picture_filters {

using media::FilterChain;
using media::FramePtr;

struct Size {
  int width, height;
};
const Size kSizes[] = {{1, 1}, {2, 2}, {3, 4}, {17, 9}, {40, 31}, {520, 7}};

// A picture of the size, every luma sample `value` and every chroma sample mid grey's.
FramePtr makePicture(Size size, AVPixelFormat format, int value) {
  FramePtr picture = media::makeFrame();
  picture->width = size.width;
  picture->height = size.height;
  picture->format = format;
  if (av_frame_get_buffer(picture.get(), 0) < 0) return nullptr;
  for (int plane = 0; plane < 3; ++plane) {
    const int rows = plane == 0 ? size.height : (size.height + 1) / 2;
    const int columns = plane == 0 ? size.width : (size.width + 1) / 2;
    for (int y = 0; y < rows; ++y)
      std::memset(picture->data[plane] + y * picture->linesize[plane], plane == 0 ? value : 128, columns);
  }
  return picture;
}

TEST(Deinterlacer, OnePictureOutForEachInAtEverySize) {
  for (const Size size : kSizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    media::Deinterlacer deinterlacer(AV_FIELD_UNKNOWN, AVRational{1, 90000}, 1);
    std::vector<int64_t> times;
    FramePtr out = media::makeFrame();
    const auto collect = [&] {
      for (;;) {
        const FilterChain::Out got = deinterlacer.receive(*out);
        if (got != FilterChain::Out::Picture) return got;
        EXPECT_EQ(out->width, size.width);
        EXPECT_EQ(out->height, size.height);
        times.push_back(out->pts);
      }
    };
    for (int i = 0; i < 6; ++i) {
      FramePtr in = makePicture(size, AV_PIX_FMT_YUV420P, 40 + 30 * i);
      ASSERT_TRUE(in);
      in->interlaced_frame = 1;
      in->top_field_first = 1;
      in->pts = 3003 * i;
      deinterlacer.settle(*in);
      ASSERT_TRUE(deinterlacer.active());
      ASSERT_EQ(deinterlacer.send(in.get()), media::Status::Ok);
      EXPECT_EQ(collect(), FilterChain::Out::Later);
    }
    ASSERT_EQ(deinterlacer.send(nullptr), media::Status::Ok);
    EXPECT_EQ(collect(), FilterChain::Out::End);
    EXPECT_EQ(times, (std::vector<int64_t>{0, 3003, 6006, 9009, 12012, 15015}));
  }
}

TEST(Deinterlacer, AProgressiveStreamIsLeftAlone) {
  media::Deinterlacer deinterlacer(AV_FIELD_PROGRESSIVE, AVRational{1, 25}, 1);
  FramePtr first = makePicture({16, 8}, AV_PIX_FMT_YUV420P, 100);
  deinterlacer.settle(*first);
  EXPECT_TRUE(deinterlacer.settled());
  EXPECT_FALSE(deinterlacer.active());
  // Only tagged, its pictures unflagged: deinterlaced all the same, in the tagged order.
  media::Deinterlacer tagged(AV_FIELD_BB, AVRational{1, 25}, 1);
  tagged.settle(*first);
  EXPECT_TRUE(tagged.active());
}

}  // namespace duvo::test::vfw::picture_filters
