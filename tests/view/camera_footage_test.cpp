// Phone footage in the window: a clip stored sideways with a display rotation is shown upright,
// as ffmpeg shows it, and a portrait FIRST records a portrait movie.
#include "support/camera_footage.h"
#include "support/image_compare.h"
#include "testing/platform_testing.h"
#include "view_fixture.h"

using namespace duvo::test::view;
namespace pt = platform::testing;

TEST_F(ViewTest, RotatedClipsAreShownUprightAndRecordedAtTheirShownSize) {
  const std::string stored = tempPath("stored.mp4");
  ASSERT_TRUE(duvo::test::makeFootage(stored, 64, 40, 6, {"-c:v", "libx264", "-qp", "10", "-pix_fmt", "yuv420p"}));
  for (int degrees : {0, 90, 180, 270}) {
    SCOPED_TRACE(testing::Message() << "turned " << degrees);
    const std::string turned = tempPath("turned" + std::to_string(degrees) + ".mp4");
    ASSERT_TRUE(duvo::test::makeRotatedCopy(stored, turned, degrees));
    const std::vector<duvo::test::DibImage> decoded = duvo::test::decodeWithFfmpeg(turned);
    ASSERT_EQ(decoded.size(), 6u);
    const int width = decoded[0].width, height = decoded[0].height;
    EXPECT_EQ(width, degrees % 180 ? 40 : 64);

    loadFirst(turned);
    pt::deliverPendingPaints();
    EXPECT_EQ(duvo::test::columnsDiffer(shownImage(width, height), decoded[0], 0), "");

    // The same clip as SECOND too: every recorded frame is the clip's, upright.
    loadSecond(turned);
    pt::deliverPendingPaints();
    const std::string out = tempPath("out" + std::to_string(degrees) + ".avi");
    pt::queueModal(pt::chooseFile(out));
    pt::queueModal(pt::chooseCompressor(mmioFOURCC('D', 'I', 'B', ' ')));
    pt::queueModal(pt::closeMessageBox());
    command(ID_FILE_RECORD_AVI);
    pt::advanceClock(kTick * 7);
    EXPECT_EQ(messages().back(), kFinished);
    const std::vector<duvo::test::DibImage> recorded = duvo::test::decodeWithFfmpeg(out);
    ASSERT_EQ(recorded.size(), 5u);
    for (size_t f = 0; f < recorded.size(); ++f)
      EXPECT_EQ(duvo::test::columnsDiffer(recorded[f], decoded[f + 1], 0), "") << "recorded frame " << f;
  }
}
