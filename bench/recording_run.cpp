// The cost of one frame of a recording run on the window's thread: the tick, the paint (format
// read, decode, draw, copy into the canvas) and the append, measured through the whole tool on
// the manual clock, so one iteration is exactly one frame. Compare with the 33 ms period. The
// sources: 1920 x 1080 Motion JPEG AVI files, H.264 in MP4 (High profile, B-frames, BT.709)
// at 1920 x 1080 and 3840 x 2160, and a phone's HDR at 1920 x 1080 (HEVC Main 10, HLG), which is
// brought to SDR for the screen. Made once into /tmp.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QApplication>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/Duvo.h"
#include "media/large_buffers.h"
#include "recorder/AviRecorder.h"
#include "res/resource.h"
#include "testing/framework_testing.h"
#include "testing/platform_testing.h"
#include "view/DuvoView.h"
#include "win/qt_bridge.h"

namespace pt = platform::testing;

namespace {

struct SourcePair {
  const char* name;  // in the fixtures' file names
  const char* size;
  int frames;
  const char* extension;
  const char* encoding;  // the ffmpeg program's output options
  const char* first;     // the lavfi sources of the two movies
  const char* second;
};

const SourcePair kMjpeg1080{"", "1920x1080", 400, "avi", "-c:v mjpeg -q:v 3", "testsrc", "smptebars"};
// x264's superfast preset, so that making the 3840 x 2160 pair takes a minute rather than an
// hour; the moving picture comes to about 10 Mbit/s at 1920 x 1080 and 40 at 3840 x 2160, as a
// phone records, the still one to next to nothing.
const char* const kH264 =
    "-preset superfast -c:v libx264 -profile:v high -bf 3 -pix_fmt yuv420p -colorspace bt709 "
    "-color_primaries bt709 -color_trc bt709";
const SourcePair kH2641080{"-h264-1080", "1920x1080", 400, "mp4", kH264, "testsrc2", "smptehdbars"};
const SourcePair kH2642160{"-h264-2160", "3840x2160", 150, "mp4", kH264, "testsrc2", "smptehdbars"};
// HDR as a phone records it by default: SDR white made HDR reference white (203 cd/m²), with a
// camera sensor's grain, kept at a phone's 16 Mbit/s (grain costs the decoder, and a colour
// lookup, more than a clean picture does).
const char* const kHlg =
    "-vf format=yuv420p,noise=alls=6:allf=t+u,"
    "zscale=tin=709:pin=709:min=709:rin=limited:t=linear:p=709:npl=203,format=gbrpf32le,"
    "zscale=p=2020:t=arib-std-b67:m=2020_ncl:r=limited:npl=203,format=yuv420p10le -c:v libx265 -preset superfast "
    "-b:v 16M -tag:v hvc1 -x265-params log-level=error:colorprim=bt2020:colormatrix=bt2020nc:transfer=arib-std-b67";
const SourcePair kHlg1080{"-hlg-grain-1080", "1920x1080", 300, "mp4", kHlg, "testsrc2", "smptehdbars"};

std::string fixture(const SourcePair& pair, const char* role, const char* source) {
  const std::string path = std::string("/tmp/duvo-bench-") + role + pair.name + "." + pair.extension;
  if (!std::filesystem::exists(path)) {
    const std::string part = path + ".part." + pair.extension;
    const std::string command = std::string("ffmpeg -loglevel error -y -f lavfi -i ") + source + "=size=" + pair.size +
                                ":rate=30 -frames:v " + std::to_string(pair.frames) + " " + pair.encoding + " " + part;
    if (std::system(command.c_str()) != 0) return {};
    std::filesystem::rename(part, path);  // never a half-made fixture under the real name
  }
  return path;
}

// CPU time used so far, in seconds: by every thread of the process, and by the calling thread.
double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}
double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void command(UINT id) { ::SendMessageA(theApp.m_pMainWnd->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

void RecordingRunFrame(benchmark::State& state, const SourcePair& pair, DWORD compressor) {
  const std::string first = fixture(pair, "first", pair.first);
  const std::string second = fixture(pair, "second", pair.second);
  if (first.empty() || second.empty()) {
    state.SkipWithError("ffmpeg could not make the sources");
    return;
  }
  pt::setModalScript(true);
  pt::setManualClock(true);
  platform::testing::setCommandLine({"duvo"});
  theApp.SetAppNameFromResources();
  media::keepLargeBuffersForReuse();  // as the program's entry does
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

  const double processBefore = processCpuSeconds(), threadBefore = threadCpuSeconds();
  for (auto _ : state) pt::advanceClock(33);  // one tick and the paint it asked for
  const double periods = static_cast<double>(state.iterations()) * 0.033;
  // The window's thread, waits included: the figure that says whether the preview keeps pace.
  state.counters["share_of_33ms_period"] =
      benchmark::Counter(periods, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // The work alone: the window's thread, and every thread (decoding ahead, writing behind, the
  // codecs' own). On a machine shared with other work the waits above grow with its load; these
  // do not, and on two free cores a frame takes at least the larger of the first and half the
  // second.
  state.counters["main_thread_cpu_share"] = (threadCpuSeconds() - threadBefore) / periods;
  state.counters["all_threads_cpu_share"] = (processCpuSeconds() - processBefore) / periods;
  state.counters["frames_written"] = g_pRecorder ? g_pRecorder->m_lFrameCount : 0;

  platform::testing::tearDownApplication();
  pt::resetModals();
  std::filesystem::remove(out);
}

}  // namespace

// Each run stops 20 frames short of the sources' end, where the recording would finish.
#define RECORDING_RUN(name, pair, compressor)                  \
  BENCHMARK_CAPTURE(RecordingRunFrame, name, pair, compressor) \
      ->Iterations(pair.frames - 20)                           \
      ->Unit(benchmark::kMillisecond)                          \
      ->UseRealTime()

RECORDING_RUN(mjpeg, kMjpeg1080, mmioFOURCC('M', 'J', 'P', 'G'));
RECORDING_RUN(dib, kMjpeg1080, mmioFOURCC('D', 'I', 'B', ' '));
RECORDING_RUN(h264_1080_to_mjpeg, kH2641080, mmioFOURCC('M', 'J', 'P', 'G'));
RECORDING_RUN(h264_1080_to_dib, kH2641080, mmioFOURCC('D', 'I', 'B', ' '));
RECORDING_RUN(h264_2160_to_mjpeg, kH2642160, mmioFOURCC('M', 'J', 'P', 'G'));
RECORDING_RUN(h264_2160_to_dib, kH2642160, mmioFOURCC('D', 'I', 'B', ' '));
RECORDING_RUN(hlg_1080_to_mjpeg, kHlg1080, mmioFOURCC('M', 'J', 'P', 'G'));
RECORDING_RUN(hlg_1080_to_dib, kHlg1080, mmioFOURCC('D', 'I', 'B', ' '));

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::win::ensureApplication(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
