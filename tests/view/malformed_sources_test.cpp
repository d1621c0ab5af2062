// Damaged and absurd files chosen with the two load commands, beside a good source. A load that
// fails changes nothing and says so, naming the file; one that succeeds records with "DIB " to
// the end of its range and is told so, like any source.
#include <filesystem>

#include "alternation/Alternation.h"
#include "recorder/AviRecorder.h"
#include "support/file_permissions_apply.h"
#include "support/malformed_sources.h"
#include "testing/media_objects.h"
#include "testing/platform_testing.h"
#include "view_fixture.h"

using namespace duvo::test::view;
namespace pt = platform::testing;

namespace duvo::test::view::malformed_sources {

struct ViewState {
  PAVISTREAM first, second, shown;
  LONG start, end, frame;
  bool operator==(const ViewState&) const = default;
};

class MalformedSourceTest : public ViewTest {
 protected:
  ViewState state() const {
    const CDuvoView* v = view();
    return {v->m_pStream1, v->m_pStream2, v->m_pShownStream, v->m_lStart, v->m_lEnd, v->m_lFrame};
  }

  // Loads `source` into one slot beside a good source in the other. A failed load must leave
  // everything as it was; a successful one must record to the end. True when it loaded.
  bool loadAndRecord(const std::string& source, bool asFirst, const std::string& out) {
    command(ID_FILE_NEW);
    if (asFirst)
      loadSecond(m_good2);
    else
      loadFirst(m_good1);
    pt::deliverPendingPaints();
    pt::resetModals();
    const ViewState before = state();
    // The file dialog opens a folder rather than choosing it, and is then cancelled. A file that
    // fails to load is told in a message, which is closed; one that loads leaves that answer unused.
    std::error_code unresolved;  // a link to itself is no folder
    const bool folder = std::filesystem::is_directory(source, unresolved);
    pt::queueModal(pt::chooseFile(source));
    pt::queueModal(folder ? pt::cancelFile() : pt::closeMessageBox());
    command(asFirst ? ID_FILE_LOAD_FIRST : ID_FILE_LOAD_SECOND);
    EXPECT_TRUE(pt::scriptErrors().empty());
    if (state() == before) {
      EXPECT_FALSE(hasPendingPaint()) << "a failed load asked for a paint";
      EXPECT_EQ(pt::pendingModalSteps(), 0u);
      const auto texts = messages();
      if (folder) {
        EXPECT_TRUE(texts.empty());
        return false;
      }
      const std::string name = std::filesystem::path(source).filename().string();
      EXPECT_EQ(texts.size(), 1u);
      if (!texts.empty()) {
        EXPECT_EQ(texts[0].rfind("\"" + name + "\" を読み込めませんでした。", 0), 0u) << texts[0];
      }
      return false;
    }
    EXPECT_FALSE(folder);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(pt::pendingModalSteps(), 1u);
    pt::resetModals();
    EXPECT_EQ(asFirst ? view()->m_pStream2 : view()->m_pStream1, asFirst ? before.second : before.first);
    pt::deliverPendingPaints();
    recordToTheEnd(out);
    return true;
  }

  void recordToTheEnd(const std::string& out) {
    const LONG start = view()->m_lStart, end = view()->m_lEnd;
    ASSERT_LE(start, end);
    // The corpus's files hold a few thousand frames at most.
    ASSERT_LE(int64_t{end} - start, 10000) << "a run that long is no run of these files";
    pt::queueModal(pt::chooseFile(out));
    pt::queueModal(pt::chooseCompressor(mmioFOURCC('D', 'I', 'B', ' ')));
    pt::queueModal(pt::closeMessageBox());
    command(ID_FILE_RECORD_AVI);
    ASSERT_NE(g_pRecorder, nullptr);
    pt::advanceClock(kTick * static_cast<int>(end - start + 2));
    EXPECT_EQ(g_pRecorder, nullptr) << "the run did not end";
    EXPECT_EQ(messages(), std::vector<std::string>{kFinished});
    EXPECT_EQ(view()->m_lFrame, 0);
    PAVISTREAM recording = nullptr;
    ASSERT_EQ(AVIStreamOpenFromFileA(&recording, out.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr), AVIERR_OK);
    EXPECT_EQ(AVIStreamLength(recording), RecordedFrameCount(start, end));
    AVIStreamRelease(recording);
  }

  std::string m_good1, m_good2;
};

TEST_F(MalformedSourceTest, FailedLoadsChangeNothingAndOthersRecordToTheEnd) {
  m_good1 = makeSource("good1.avi", 1, 6);
  m_good2 = makeSource("good2.avi", 2, 6);
  const std::string corpusDir = tempPath("corpus");
  std::filesystem::create_directory(corpusDir);
  int loaded = 0, refused = 0, outputs = 0;
  for (const duvo::test::MalformedSource& source :
       duvo::test::sampleMalformedSources(duvo::test::makeMalformedSources(corpusDir), 10)) {
    for (const bool asFirst : {true, false}) {
      const std::string what = source.name + (asFirst ? " as the first source" : " as the second source");
      SCOPED_TRACE(what);
      duvo::test::HangWatch watch(what);
      ++(loadAndRecord(source.path, asFirst, tempPath("out" + std::to_string(outputs++) + ".avi")) ? loaded : refused);
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

// A file its user may not read is a failed load like any other, and is told as one. Run as root, the test first
// gives up root's override of file permissions.
TEST_F(MalformedSourceTest, UnreadableFileChangesNothing) {
  const duvo::test::FilePermissionsApply permissions;
  ASSERT_TRUE(permissions.applied()) << permissions.why();
  m_good1 = makeSource("good1.avi", 1, 6);
  m_good2 = makeSource("good2.avi", 2, 6);
  const std::string locked = makeSource("locked.avi", 1, 6);
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  EXPECT_FALSE(loadAndRecord(locked, true, tempPath("out1.avi")));
  EXPECT_FALSE(loadAndRecord(locked, false, tempPath("out2.avi")));
}

}  // namespace duvo::test::view::malformed_sources
