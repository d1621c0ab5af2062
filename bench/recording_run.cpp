// The cost of one frame of a recording run at 1920 x 1080: the tick, the paint (format read,
// decode, draw, copy into the canvas) and the append, measured through the whole tool on the
// manual clock, so one iteration is exactly one frame. Compare with the 33 ms period.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Duvo.h"
#include "recorder/AviRecorder.h"
#include "res/resource.h"
#include "testing/framework_testing.h"
#include "testing/platform_testing.h"
#include "view/DuvoView.h"
#include "win/large_buffers.h"
#include "win/qt_bridge.h"

namespace pt = platform::testing;

namespace {

const int kFrames = 400;

std::string fixture(const char* name, const char* source) {
  const std::string path = std::string("/tmp/duvo-bench-") + name + ".avi";
  if (!std::filesystem::exists(path)) {
    const std::string command = std::string("ffmpeg -loglevel error -y -f lavfi -i ") + source +
                                "=size=1920x1080:rate=30 -frames:v " + std::to_string(kFrames) + " -c:v mjpeg -q:v 3 " +
                                path;
    if (std::system(command.c_str()) != 0) return {};
  }
  return path;
}

void command(UINT id) { ::SendMessageA(theApp.m_pMainWnd->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

void RecordingRunFrame(benchmark::State& state, DWORD compressor) {
  const std::string first = fixture("first", "testsrc");
  const std::string second = fixture("second", "smptebars");
  if (first.empty() || second.empty()) {
    state.SkipWithError("ffmpeg could not make the 1920x1080 MJPEG sources");
    return;
  }
  pt::setModalScript(true);
  pt::setManualClock(true);
  platform::testing::setCommandLine({"duvo"});
  theApp.SetAppNameFromResources();
  platform::win::keepLargeBuffersForReuse();  // as the program's entry does
  theApp.InitInstance();
  pt::queueModal(pt::chooseFile(first));
  command(ID_FILE_LOAD_FIRST);
  pt::queueModal(pt::chooseFile(second));
  command(ID_FILE_LOAD_SECOND);
  pt::deliverPendingPaints();

  const std::string out = "/tmp/duvo-bench-out.avi";
  std::filesystem::remove(out);
  pt::queueModal(pt::chooseFile(out));
  pt::queueModal(pt::chooseCompressor(compressor));
  command(ID_FILE_RECORD_AVI);

  for (auto _ : state) pt::advanceClock(33);  // one tick and the paint it asked for
  state.counters["share_of_33ms_period"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 0.033, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["frames_written"] = g_pRecorder ? g_pRecorder->m_lFrameCount : 0;

  platform::testing::tearDownApplication();
  pt::resetModals();
  std::filesystem::remove(out);
}

}  // namespace

BENCHMARK_CAPTURE(RecordingRunFrame, mjpeg, mmioFOURCC('M', 'J', 'P', 'G'))
    ->Iterations(kFrames - 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(RecordingRunFrame, dib, mmioFOURCC('D', 'I', 'B', ' '))
    ->Iterations(kFrames - 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::win::ensureApplication(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
