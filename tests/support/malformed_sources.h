// Damaged and absurd source files, made from good fixtures for every run: files cut short,
// headers and index entries overwritten, formats of impossible sizes, and files that are no
// movie at all (a PNG, a folder, a FIFO). Whatever reads them must fail cleanly or read them
// sanely; none may crash, hang or allocate for an image that is not there.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace duvo::test {

struct MalformedSource {
  std::string group;  // "cut", "header", "index", "format" or "file"
  std::string name;   // what is wrong with it, for messages
  std::string path;
};

// Writes the corpus into dir, which exists, and lists it. The files derive from a 16 x 8
// uncompressed AVI of 6 frames made byte by byte and a 32 x 24 MJPEG one made by ffmpeg; dir
// also holds the good 16 x 8 file as "good.avi".
std::vector<MalformedSource> makeMalformedSources(const std::string& dir);

// All of the small groups and every n-th member of the large ones ("cut", "header", "index"),
// for the consumers for which each file costs more.
std::vector<MalformedSource> sampleMalformedSources(const std::vector<MalformedSource>& all, int n);

// Watches one case for as long as it lives. A case that takes a minute is a hang: the process
// stops there and names it, instead of waiting for the suite's time limit.
class HangWatch {
 public:
  explicit HangWatch(std::string what);
  ~HangWatch();
  HangWatch(const HangWatch&) = delete;
  HangWatch& operator=(const HangWatch&) = delete;

 private:
  std::string m_what;
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_finished = false;
  std::thread m_thread;
};

}  // namespace duvo::test
