// --fit: where a picture goes in the canvas. It is scaled, keeping the shape it is shown with,
// to the largest size the canvas holds, and centred; the rest of the canvas is bars.
//
// The sizes are those of the ffmpeg program's filters
//   scale=iw*sar:ih,setsar=1,scale=W:H:force_original_aspect_ratio=decrease,pad=W:H:(ow-iw)/2:(oh-ih)/2
// in FFmpeg 5.1. Its scale filter keeps the stored width and height in proportion and leaves the
// pixel shape to the output's tag; the canvas has square pixels, so a picture of another pixel
// shape is first taken at its shown width (iw*sar, cut to a whole number), as the first scale
// makes it. The offsets are the pad filter's for pictures of whole pixels (RGB): halves rounded
// down. The picture is scaled to its place in one step from its stored pixels, which keeps the
// detail that the filters' first step would blur away. Plain C++.
#pragma once

namespace duvo::render {

struct FitRect {
  int x = 0;  // from the canvas's left
  int y = 0;  // from the canvas's top
  int width = 0;
  int height = 0;
};

// A picture of width x height pixels, each aspectNum:aspectDen (width over height; 0 or less
// for square), in a canvas of canvasWidth x canvasHeight. The picture keeps at least one pixel
// each way, where the filters would make it none and fail.
FitRect fitIntoCanvas(int width, int height, int aspectNum, int aspectDen, int canvasWidth, int canvasHeight);

// The width a picture of width pixels, each aspectNum:aspectDen, is shown at: iw*sar cut to a
// whole number, as the filters above take it; width itself for square pixels.
int shownWidth(int width, int aspectNum, int aspectDen);

// The picture of width x height centred in the canvas.
FitRect centredInCanvas(int width, int height, int canvasWidth, int canvasHeight);

}  // namespace duvo::render
