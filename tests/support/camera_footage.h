// Fixture movies shaped as cameras and phones make them, made with the ffmpeg program: colour
// tags, a display rotation, an edit list that trims the movie, HDR, interlaced fields.
#pragma once

#include <string>
#include <vector>

namespace duvo::test {

// `frames` frames of a moving test picture of width x height at 30 fps, encoded with
// encodeArgs (codec, pixel format, colour tags...) into path, whose extension names the
// container.
bool makeFootage(const std::string& path, int width, int height, int frames,
                 const std::vector<std::string>& encodeArgs);

// The SDR movie at `from` (tagged BT.709) as a phone records it in HDR: BT.2020, with `transfer`
// ("arib-std-b67" for HLG, "smpte2084" for PQ), carried as BT.2408 carries SDR (its white made
// HDR reference white, 203 cd/m², by zimg's exact path, the same on every machine), in 10 bits,
// encoded with encodeArgs (HEVC Main 10 unless given) into the file at path.
bool makeHdrCopy(const std::string& from, const std::string& path, const std::string& transfer,
                 const std::vector<std::string>& encodeArgs = {});

// `frames` interlaced frames of width x height at 30 fps as a camcorder records them: a moving
// picture filmed at 60 fps, two of its pictures woven into each frame, one in each field, the
// top field first or the bottom one, encoded with encodeArgs (H.264 or MPEG-2, flagged
// interlaced; or DV, whose `-target pal-dv` takes 25 of the frames a second) into path, whose
// extension names the container (.ts: MPEG-TS).
bool makeInterlacedFootage(const std::string& path, int width, int height, int frames, bool topFieldFirst,
                           const std::vector<std::string>& encodeArgs);

// A copy of the movie at `from` (MP4 or MOV) whose video stream is shown turned clockwise by
// `degrees` (0, 90, 180, 270), stored as it was.
bool makeRotatedCopy(const std::string& from, const std::string& to, int degrees);

// Rewrites the display matrix of the MP4/MOV file's first track in place: shown x is a * x +
// c * y + tx, shown y is b * x + d * y + ty (a, b, c, d of -1, 0 or 1; tx and ty in pixels).
// False when the file has no track header.
bool setDisplayMatrix(const std::string& path, int a, int b, int c, int d, int tx, int ty);

// Rewrites the first entry of the MP4/MOV file's first edit list in place: the movie shows
// `showTicks` (in the movie's time scale) from `mediaTime` (in the track's), leaving out the
// samples before and after. False when the file has no such edit list.
bool setEditList(const std::string& path, unsigned showTicks, int mediaTime);

// Rewrites the AVI file's first stream header in place so that its frames are numbered from
// `start` (dwStart), as a camera that cuts a long recording writes them. False when the file
// has no stream header.
bool setAviStart(const std::string& path, uint32_t start);

}  // namespace duvo::test
