// The file name patterns of the movies that reading opens, as the window's open dialog lists them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "vfw/vfw.h"

namespace duvo::test::vfw::video_patterns {

std::vector<std::string> listedExtensions() {
  std::vector<std::string> extensions;
  std::istringstream patterns(AVIFileVideoPatterns());
  for (std::string pattern; std::getline(patterns, pattern, ';');) {
    EXPECT_EQ(pattern.rfind("*.", 0), 0u) << pattern;
    extensions.push_back(pattern.substr(2));
  }
  return extensions;
}

// Every container FFmpeg reads movies from, by each of its usual names; no name of a file of
// sound, pictures, subtitles or a playlist, and no bare picture stream, even where a movie
// container's muxer claims the name too (m4a, wma).
TEST(VideoPatterns, NameEveryMovieContainerOnceAndNothingElse) {
  const std::vector<std::string> listed = listedExtensions();
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
  EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end()) << "listed twice";
  for (const std::string& extension : listed) {
    EXPECT_FALSE(extension.empty());
    EXPECT_TRUE(std::all_of(extension.begin(), extension.end(), [](unsigned char c) {
      return std::islower(c) || std::isdigit(c);
    })) << extension;
  }
  const auto has = [&](const char* extension) { return std::count(listed.begin(), listed.end(), extension) == 1; };
  for (const char* movie : {"3gp",  "asf", "avi", "dv",  "flv", "m2t", "m2ts", "m4v", "mkv",  "mov", "mp4",
                            "mpeg", "mpg", "mts", "mxf", "ogg", "ogv", "ts",   "vob", "webm", "wmv", "y4m"})
    EXPECT_TRUE(has(movie)) << movie;
  for (const char* other : {"mp3", "wav",  "flac", "aac", "m4a", "wma", "mka",  "oga", "opus", "png", "jpg", "bmp",
                            "gif", "webp", "avif", "srt", "ass", "vtt", "m3u8", "mpd", "h264", "m2v", "yuv"})
    EXPECT_FALSE(has(other)) << other;
  // The text is made once.
  EXPECT_EQ(AVIFileVideoPatterns(), AVIFileVideoPatterns());
}

}  // namespace duvo::test::vfw::video_patterns
