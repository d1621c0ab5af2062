// What --labels burns into each frame: the name of the source the frame comes from (its file
// name, or the one given), and, where asked for, the source's own number of the frame, its time
// in the source and the type it was coded as (I, P or B). Plain C++.
#pragma once

#include <string>

#include "media/movie/movie.h"

namespace duvo::render {

struct RenderLabels {
  bool shown = false;
  media::LabelCorner corner = media::LabelCorner::TopLeft;
  bool frameNumber = false;
  bool time = false;
  bool pictureType = false;
  bool anyDetail() const { return frameNumber || time || pictureType; }
};

// The name a source's label gives it unless another is given: its file name, without folders.
std::string labelName(const std::string& path);

// The label's text: "a.mp4", or with every detail "a.mp4  frame 12  0.400 s  P". `frame` is the
// source's own number of it, `seconds` its time from the source's first frame, `type` the
// letter of its coding ('?' when not known).
std::string labelText(const std::string& name, const RenderLabels& labels, long frame, double seconds, char type);

// --label-position's value: top-left, top-right, bottom-left or bottom-right.
bool parseLabelCorner(const std::string& text, media::LabelCorner& corner);
// --label-info's value: frame, time and type, any of them, joined by commas ("frame,type").
bool parseLabelDetails(const std::string& text, RenderLabels& labels);

}  // namespace duvo::render
