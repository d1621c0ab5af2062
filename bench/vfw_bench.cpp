// Throughput of the video services at 1920 x 1080: reading Motion JPEG frames in order, and
// writing them uncompressed ("DIB ") and as Motion JPEG; and of the picture conversions.
// bench/compare.sh runs the ffmpeg program on the same work for comparison.
//
// The source file is $DUVO_BENCH_SOURCE (a 1920 x 1080 Motion JPEG AVI); outputs go to
// $DUVO_BENCH_OUTPUT_DIR (default /tmp).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "media/picture/colour_matrix.h"
#include "media/picture/dib_conversion.h"
#include "media/picture/dib_format.h"
#include "media/picture/hdr_to_sdr.h"
#include "media/picture/pixel_range.h"
#include "media/picture/yuv_to_dib.h"
#include "media/reading/frame_reader.h"
#include "vfw/vfw.h"

namespace {

std::string sourcePath() {
  const char* path = std::getenv("DUVO_BENCH_SOURCE");
  return path ? path : "";
}

std::string outputPath(const char* name) {
  const char* dir = std::getenv("DUVO_BENCH_OUTPUT_DIR");
  return std::string(dir ? dir : "/tmp") + "/" + name;
}

struct Source {
  PAVISTREAM stream = nullptr;
  BITMAPINFOHEADER format{};
  bool open(benchmark::State& state) {
    if (AVIStreamOpenFromFileA(&stream, sourcePath().c_str(), streamtypeVIDEO, 0, OF_READ, nullptr) != AVIERR_OK) {
      state.SkipWithError("set DUVO_BENCH_SOURCE to a Motion JPEG AVI (bench/compare.sh makes one)");
      return false;
    }
    LONG size = sizeof format;
    AVIStreamReadFormat(stream, 0, &format, &size);
    return true;
  }
  ~Source() {
    if (stream) AVIStreamRelease(stream);
  }
};

// The source's frames decoded once, as the recorder's canvas would hold them.
const std::vector<std::vector<uint8_t>>& canvasImages(benchmark::State& state) {
  static std::vector<std::vector<uint8_t>> images;
  if (!images.empty()) return images;
  Source source;
  if (!source.open(state)) return images;
  for (LONG f = 0; f < AVIStreamLength(source.stream); ++f) {
    images.emplace_back(source.format.biSizeImage);
    AVIStreamRead(source.stream, f, 1, images.back().data(), static_cast<LONG>(images.back().size()), nullptr, nullptr);
  }
  return images;
}

void BM_ReadInOrder(benchmark::State& state) {
  Source source;
  if (!source.open(state)) return;
  const LONG length = AVIStreamLength(source.stream);
  std::vector<uint8_t> buffer(source.format.biSizeImage);
  int64_t frames = 0;
  for (auto _ : state) {
    for (LONG f = 0; f < length; ++f) {
      if (AVIStreamRead(source.stream, f, 1, buffer.data(), static_cast<LONG>(buffer.size()), nullptr, nullptr)) {
        state.SkipWithError("read failed");
        return;
      }
    }
    frames += length;
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void writeMovie(benchmark::State& state, DWORD handler, const char* name) {
  const auto& images = canvasImages(state);
  if (images.empty()) return;
  Source source;
  if (!source.open(state)) return;
  const BITMAPINFOHEADER format = source.format;
  int64_t frames = 0;
  for (auto _ : state) {
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr, compressed = nullptr;
    AVISTREAMINFOA info{};
    info.fccType = streamtypeVIDEO;
    info.fccHandler = handler;
    info.dwScale = 1;
    info.dwRate = 30;
    info.rcFrame = RECT{0, 0, format.biWidth, format.biHeight};
    std::strcpy(info.szName, "VIDEO");
    AVICOMPRESSOPTIONS options{};
    options.fccType = streamtypeVIDEO;
    options.fccHandler = handler;
    options.dwQuality = static_cast<DWORD>(ICQUALITY_DEFAULT);
    bool ok = AVIFileOpenA(&file, outputPath(name).c_str(), OF_WRITE | OF_CREATE, nullptr) == AVIERR_OK &&
              AVIFileCreateStreamA(file, &stream, &info) == AVIERR_OK &&
              AVIMakeCompressedStream(&compressed, stream, &options, nullptr) == AVIERR_OK &&
              AVIStreamSetFormat(compressed, 0, const_cast<BITMAPINFOHEADER*>(&format), sizeof format) == AVIERR_OK;
    for (size_t i = 0; ok && i < images.size(); ++i)
      ok = AVIStreamWrite(compressed, static_cast<LONG>(i), 1, const_cast<uint8_t*>(images[i].data()),
                          static_cast<LONG>(images[i].size()), AVIIF_KEYFRAME, nullptr, nullptr) == AVIERR_OK;
    // Finishing the file (flushing the encoder, the index) is part of the work.
    if (compressed) AVIStreamRelease(compressed);
    if (stream) AVIStreamRelease(stream);
    if (file) AVIFileRelease(file);
    if (!ok) {
      state.SkipWithError("write failed");
      return;
    }
    frames += static_cast<int64_t>(images.size());
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_WriteUncompressed(benchmark::State& state) {
  writeMovie(state, mmioFOURCC('D', 'I', 'B', ' '), "bench_dib.avi");
}
void BM_WriteMotionJpeg(benchmark::State& state) {
  writeMovie(state, mmioFOURCC('M', 'J', 'P', 'G'), "bench_mjpg.avi");
}

// The colour conversion of one decoded 4:2:2 frame into a DIB: in place at a width libswscale
// can write in place (1920), through FFmpeg's padded frame and a row copy at one it cannot (1918).
// A decoded frame of 3-plane YUV whose every sample differs from its neighbours.
media::FramePtr makeYuvFrame(AVPixelFormat format, int width, int height) {
  media::FramePtr frame = media::makeFrame();
  frame->format = format;
  frame->width = width;
  frame->height = height;
  av_frame_get_buffer(frame.get(), 0);
  const int chromaWidth = format == AV_PIX_FMT_YUVJ444P ? width : (width + 1) / 2;
  for (int plane = 0; plane < 3; ++plane)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < (plane ? chromaWidth : width); ++x)
        frame->data[plane][y * frame->linesize[plane] + x] = static_cast<uint8_t>(x + 3 * y + 85 * plane);
  return frame;
}

void BM_ConvertIntoDib(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = 1080;
  media::FramePtr frame = makeYuvFrame(AV_PIX_FMT_YUV422P, width, height);
  media::ScalerPtr scaler(sws_getContext(width, height, AV_PIX_FMT_YUV422P, width, height, AV_PIX_FMT_BGR24,
                                         SWS_BICUBIC, nullptr, nullptr, nullptr));
  std::vector<uint8_t> dib(media::bgr24ImageBytes(width, height));
  media::StagingFrame staging;
  for (auto _ : state) media::scaleIntoDib(scaler.get(), *frame, width, height, dib.data(), staging);
}

// A 4:4:4 frame into a DIB at 1920 x 1080: libswscale's general scaler (0) beside the
// converter written for it (1).
void BM_ConvertFullChromaIntoDib(benchmark::State& state) {
  const int width = 1920, height = 1080;
  media::FramePtr frame = makeYuvFrame(AV_PIX_FMT_YUVJ444P, width, height);
  media::ScalerPtr scaler(sws_getContext(width, height, AV_PIX_FMT_YUV444P, width, height, AV_PIX_FMT_BGR24,
                                         SWS_BICUBIC, nullptr, nullptr, nullptr));
  media::setScalerColour(scaler.get(), media::ColourMatrix::Bt601, true, true);
  std::vector<uint8_t> dib(media::bgr24ImageBytes(width, height));
  media::StagingFrame staging;
  for (auto _ : state) {
    if (state.range(0) == 0)
      media::scaleIntoDib(scaler.get(), *frame, width, height, dib.data(), staging);
    else
      media::yuvToDib(*frame, true, media::swscaleCoefficients(media::ColourMatrix::Bt601), dib.data());
  }
}

// An HDR picture as a phone records it, 1920 x 1080 HLG in 10 bits with a camera's grain, made by
// the ffmpeg program and decoded once, brought to SDR: through the sampled curves (0) beside each
// pixel worked out exactly (1), one thread each.
void BM_HdrToSdr(benchmark::State& state) {
  const std::string path = outputPath("duvo-bench-hlg.mkv");
  const std::string make =
      "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=1920x1080 -frames:v 1 -vf "
      "noise=alls=6:allf=t,zscale=tin=709:pin=709:min=709:t=linear:p=709:npl=203:agamma=0,format=gbrpf32le,"
      "zscale=p=2020:t=arib-std-b67:m=2020_ncl:r=limited:npl=203:agamma=0,format=yuv420p10le -c:v ffv1 " +
      path;
  std::unique_ptr<media::FrameReader> reader;
  media::FramePtr hdr = media::makeFrame(), sdr = media::makeFrame();
  if (std::system(make.c_str()) != 0 || media::FrameReader::openMovie(path, reader) != media::Status::Ok ||
      reader->readPicture(0, *hdr) != media::Status::Ok) {
    state.SkipWithError("ffmpeg could not make the HLG picture");
    return;
  }
  const auto route = state.range(0) == 0 ? media::HdrToSdr::Route::Curves : media::HdrToSdr::Route::Exact;
  media::HdrToSdr toSdr(media::HdrToSdr::Headroom::None, route);
  if (toSdr.convert(*hdr, *sdr) != media::Status::Ok) {  // the table is made here, before the timing
    state.SkipWithError("the picture was not converted");
    return;
  }
  for (auto _ : state) toSdr.convert(*hdr, *sdr);
}

BENCHMARK(BM_ReadInOrder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertIntoDib)->Arg(1920)->Arg(1918)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertFullChromaIntoDib)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HdrToSdr)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteUncompressed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteMotionJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
