// Reading ahead: in whatever order the frames of a stream are read (the window's alternation,
// jumps back, seeks, at random), the service hands out exactly what a reader without the thread
// ahead gives, byte for byte and error for error; the thread ends with its stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "media/fault_point.h"
#include "media/movie/movie_source.h"
#include "media/picture/dib_format.h"
#include "media/reading/frame_reader.h"
#include "process_threads.h"
#include "source_fixtures.h"
#include "testing/faults.h"
#include "testing/media_objects.h"
#include "vfw/avi_result.h"
#include "vfw/vfw.h"

namespace duvo::test::vfw::decode_ahead {

using duvo::test::fixtureFolder;
using duvo::test::sourceFixture;
using duvo::test::threadCount;
using duvo::test::threadsBackTo;
using media::FrameReader;

constexpr int kLongFrames = 90;  // longer than the images held ahead at any size

// The movies read: H.264 with B-frames in MP4 (frames in presentation order) and in AVI (the
// index's numbering), dropped frames, a stream numbered from 5, and a frame that does not decode.
std::string moviePath(const std::string& name) {
  static const std::vector<std::string> kH264 = {"-c:v", "libx264", "-preset", "veryfast", "-g",
                                                 "24",   "-bf",     "3",       "-pix_fmt", "yuv420p"};
  const std::string folder = fixtureFolder();
  if (name == "h264_mp4" || name == "h264_avi") {
    const std::string path = folder + "/ahead_" + name + (name == "h264_mp4" ? ".mp4" : ".avi");
    if (!std::filesystem::exists(path) && !duvo::test::makeTestVideo(path, 96, 64, kLongFrames, kH264)) return {};
    return path;
  }
  if (name == "damaged_mjpeg") {
    const std::string path = folder + "/ahead_damaged.avi";
    if (!std::filesystem::exists(path) && !duvo::test::copyWithDamagedFrame(sourceFixture("mjpeg").path, path, 9))
      return {};
    return path;
  }
  return sourceFixture(name).path;
}

// Frame numbers counted from the stream's start; -1 and the length are outside it.
using Order = std::vector<long>;

// What one source of the window's alternation reads: frame f comes from the second source when
// the tick before it is in an even block of `interval` frames. The interval may change on the
// way (from the frame given), as the window's property dialog changes it during a run.
Order alternation(long length, const std::vector<std::pair<long, int>>& intervals, bool second) {
  Order order;
  for (long f = 1; f < length; ++f) {
    int interval = intervals.front().second;
    for (const auto& [from, n] : intervals)
      if (f >= from) interval = n;
    if ((((f - 1) / interval) % 2 == 0) == second) order.push_back(f);
  }
  return order;
}

Order forward(long length) {
  Order order;
  for (long f = 0; f < length; ++f) order.push_back(f);
  return order;
}

// Runs of five frames, each followed by a jump back over the run before it.
Order backward(long length) {
  Order order;
  for (long f = 12; f < length; f += 7) {
    for (long g = f; g < f + 5 && g < length; ++g) order.push_back(g);
    order.push_back(f - 9);
  }
  return order;
}

// Every third frame read twice, as a paint without a tick reads it again.
Order repeated(long length) {
  Order order;
  for (long f = 0; f < length; f += 3) order.insert(order.end(), {f, f});
  return order;
}

// From the start to the end and back, then far forward from the middle.
Order seeks(long length) { return {0, length - 1, 1, length / 2, length / 2 + 1, length - 2, 2, 3, length / 3}; }

Order atRandom(long length) {
  std::mt19937 random(20261216);
  std::uniform_int_distribution<long> pick(-1, length);
  Order order;
  for (int i = 0; i < 80; ++i) order.push_back(pick(random));
  return order;
}

struct OrderCase {
  const char* name;
  Order (*make)(long length);
};
void PrintTo(const OrderCase& order, std::ostream* os) { *os << order.name; }

const OrderCase kOrders[] = {
    {"forward", forward},
    {"first_source_every_4",
     [](long n) {
       return alternation(n, {{0, 4}}, false);
     }},
    {"second_source_every_4",
     [](long n) {
       return alternation(n, {{0, 4}}, true);
     }},
    {"every_frame_in_turn",
     [](long n) {
       return alternation(n, {{0, 1}}, true);
     }},
    {"every_7",
     [](long n) {
       return alternation(n, {{0, 7}}, false);
     }},
    {"every_12",
     [](long n) {
       return alternation(n, {{0, 12}}, true);
     }},
    {"interval_changed_twice",
     [](long n) {
       return alternation(n, {{0, 4}, {n / 3, 2}, {2 * n / 3, 6}}, false);
     }},
    {"backward_jumps", backward},
    {"read_twice", repeated},
    {"seeks", seeks},
    {"at_random", atRandom},
};

class ReadAhead : public ::testing::TestWithParam<std::tuple<std::string, OrderCase>> {
 protected:
  void SetUp() override { AVIFileInit(); }
  void TearDown() override {
    AVIFileExit();
    EXPECT_EQ(platform::testing::openAviStreamCount(), 0u);
  }
};

TEST_P(ReadAhead, GivesWhatTheReaderGivesFrameForFrame) {
  const std::string path = moviePath(std::get<0>(GetParam()));
  ASSERT_FALSE(path.empty()) << "fixture could not be made";
  std::unique_ptr<FrameReader> reference;
  ASSERT_EQ(FrameReader::open(path, 0, reference), media::Status::Ok);
  PAVISTREAM stream = nullptr;
  ASSERT_EQ(AVIStreamOpenFromFileA(&stream, path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr), AVIERR_OK);
  ASSERT_EQ(AVIStreamStart(stream), reference->start());
  ASSERT_EQ(AVIStreamLength(stream), reference->length());

  const long start = reference->start();
  const Order order = std::get<1>(GetParam()).make(reference->length());
  LONG bytes = 0;
  ASSERT_EQ(AVIStreamRead(stream, start, 1, nullptr, 0, &bytes, nullptr), AVIERR_OK);
  std::vector<uint8_t> want(static_cast<size_t>(bytes)), got(static_cast<size_t>(bytes));
  int failures = 0;
  for (long f : order) {
    std::fill(want.begin(), want.end(), 0xA5);
    std::fill(got.begin(), got.end(), 0xA5);  // left as it is by a read that fails
    const HRESULT expected = platform::vfw::aviResult(reference->read(static_cast<LONG>(start + f), want.data()));
    const HRESULT result = AVIStreamRead(stream, start + f, 1, got.data(), bytes, nullptr, nullptr);
    ASSERT_EQ(result, expected) << "frame " << f;
    ASSERT_TRUE(got == want) << "frame " << f;
    if (expected != AVIERR_OK) ++failures;
  }
  if (std::get<0>(GetParam()) == "damaged_mjpeg") {
    const bool readsNine = std::find(order.begin(), order.end(), 9L) != order.end();
    EXPECT_EQ(failures > 0, readsNine) << "the damaged frame fails, and only it";
  }
  EXPECT_EQ(AVIStreamRelease(stream), 0u);
}

std::string readAheadName(const ::testing::TestParamInfo<ReadAhead::ParamType>& info) {
  return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Orders, ReadAhead,
                         ::testing::Combine(::testing::Values("h264_mp4", "h264_avi", "dropped_frames", "start5",
                                                              "damaged_mjpeg"),
                                            ::testing::ValuesIn(kOrders)),
                         readAheadName);

// The thread ahead goes with its stream, also when it is busy decoding at the release.
TEST(ReadAheadThread, EndsWithItsStream) {
  const std::string path = moviePath("h264_mp4");
  ASSERT_FALSE(path.empty());
  AVIFileInit();
  const size_t before = threadCount();
  std::vector<uint8_t> image(96 * 64 * 3);
  for (int reads : {0, 1, 30}) {
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIStreamOpenFromFileA(&stream, path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr), AVIERR_OK);
    for (int f = 0; f < reads; ++f)
      ASSERT_EQ(AVIStreamRead(stream, f, 1, image.data(), static_cast<LONG>(image.size()), nullptr, nullptr),
                AVIERR_OK);
    EXPECT_EQ(AVIStreamRelease(stream), 0u);
    EXPECT_TRUE(threadsBackTo(before)) << "after " << reads << " reads";
  }
  AVIFileExit();
  EXPECT_EQ(platform::testing::openAviStreamCount(), 0u);
}

// When no thread can start, the caller's thread reads each frame as it is asked for, and gives
// what the reader gives: the window's frames in its own order, and the render's frames listed in
// advance (a repeat, a jump back, the damaged frame, one outside the stream), as images of
// another size and as pictures.
TEST(ReadAheadWithoutThread, ReadsOnTheCallersThread) {
  const std::string path = moviePath("damaged_mjpeg");
  ASSERT_FALSE(path.empty());
  std::unique_ptr<FrameReader> reference;
  ASSERT_EQ(FrameReader::open(path, 0, reference), media::Status::Ok);
  const long length = reference->length();
  const int width = reference->width(), height = reference->height();

  AVIFileInit();
  PAVISTREAM stream = nullptr;
  ASSERT_EQ(AVIStreamOpenFromFileA(&stream, path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr), AVIERR_OK);
  const size_t opened = threadCount();
  platform::testing::failNext(media::fault::kStartThread);
  std::vector<uint8_t> want(media::bgr24ImageBytes(width, height)), got(want.size());
  Order order = alternation(length, {{0, 4}}, true);
  order.insert(order.end(), {2, 9, 9, -1, length});
  for (long f : order) {
    std::fill(want.begin(), want.end(), 0xA5);
    std::fill(got.begin(), got.end(), 0xA5);
    const HRESULT expected = platform::vfw::aviResult(reference->read(static_cast<int32_t>(f), want.data()));
    ASSERT_EQ(AVIStreamRead(stream, f, 1, got.data(), static_cast<LONG>(got.size()), nullptr, nullptr), expected)
        << "frame " << f;
    ASSERT_TRUE(got == want) << "frame " << f;
  }
  EXPECT_EQ(threadCount(), opened) << "no thread ahead";
  EXPECT_EQ(AVIStreamRelease(stream), 0u);
  AVIFileExit();

  std::string reason;
  std::unique_ptr<media::MovieSource> source = media::MovieSource::open(path, reason);
  std::unique_ptr<media::MovieSource> alone = media::MovieSource::open(path, reason);
  ASSERT_TRUE(source && alone) << reason;
  const std::vector<long> listed = {0, 1, 1, 9, 5, -1, 3, length - 1};
  struct Making {
    int width, height;
    bool pictures;
  };
  for (const Making making : {Making{width / 2, height / 2, false}, Making{width, height, true}}) {
    const size_t before = threadCount();
    platform::testing::failNext(media::fault::kStartThread);
    std::unique_ptr<media::MovieFrames> frames =
        source->readAhead(listed, making.width, making.height, making.pictures);
    std::vector<uint8_t> image(static_cast<size_t>(media::bgr24RowBytes(making.width)) * making.height);
    for (long f : listed) {
      media::MovieFrames::Frame frame;
      ASSERT_TRUE(frames->next(frame)) << "frame " << f;
      const bool read = alone->read(f, making.width, making.height, image.data());
      ASSERT_EQ(frame.read, read) << "frame " << f;
      if (read && making.pictures) {
        ASSERT_FALSE(frame.picture.empty()) << "frame " << f;
        EXPECT_EQ(frame.picture.width(), making.width);
        EXPECT_EQ(frame.picture.height(), making.height);
      } else if (read) {
        EXPECT_TRUE(frame.image == image) << "frame " << f;
      }
      frames->giveBack(std::move(frame));
    }
    media::MovieFrames::Frame past;
    EXPECT_FALSE(frames->next(past)) << "the list is read to its end";
    EXPECT_EQ(threadCount(), before) << "no thread ahead";
  }
  platform::testing::clearFaults();
}

}  // namespace duvo::test::vfw::decode_ahead
