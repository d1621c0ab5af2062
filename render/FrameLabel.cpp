/*
 * Builds the text of a frame's label and reads the option values that choose its corner and
 * details. Both parsers write to their output argument only on success, so a rejected value leaves
 * the caller's settings as they were.
 */
#include "render/FrameLabel.h"

#include <cstdio>
#include <sstream>

namespace duvo::render {

std::string labelName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A path ending in a slash has nothing after it, so the whole path serves as the name.
  return name.empty() ? path : name;
}

std::string labelText(const std::string& name, const RenderLabels& labels, long frame, double seconds, char type) {
  std::string text = name;
  if (labels.frameNumber) text += "  frame " + std::to_string(frame);
  if (labels.time) {
    char time[48];
    std::snprintf(time, sizeof time, "  %.3f s", seconds);
    text += time;
  }
  if (labels.pictureType) text += std::string("  ") + type;
  return text;
}

bool parseLabelCorner(const std::string& text, media::LabelCorner& corner) {
  const struct {
    const char* name;
    media::LabelCorner corner;
  } corners[] = {{"top-left", media::LabelCorner::TopLeft},
                 {"top-right", media::LabelCorner::TopRight},
                 {"bottom-left", media::LabelCorner::BottomLeft},
                 {"bottom-right", media::LabelCorner::BottomRight}};
  for (const auto& c : corners) {
    if (text == c.name) {
      corner = c.corner;
      return true;
    }
  }
  return false;
}

bool parseLabelDetails(const std::string& text, RenderLabels& labels) {
  RenderLabels parsed = labels;
  // The list replaces the details set before instead of adding to them; the other settings carry
  // over.
  parsed.frameNumber = parsed.time = parsed.pictureType = false;
  std::istringstream list(text);
  std::string detail;
  bool any = false;
  while (std::getline(list, detail, ',')) {
    if (detail == "frame")
      parsed.frameNumber = true;
    else if (detail == "time")
      parsed.time = true;
    else if (detail == "type")
      parsed.pictureType = true;
    else
      return false;
    any = true;
  }
  // getline yields no empty item after a last comma, so "frame," passes the loop and is caught
  // here. For an empty text `any` is false, which keeps back() from being called on it.
  if (!any || text.back() == ',') return false;
  labels = parsed;
  return true;
}

}  // namespace duvo::render
