/*
 * Asks the source for its HDR kind and whether it is deinterlaced, and words the answers as one
 * line. With keptAs set, the line speaks only of HDR and returns early.
 */
#include "render/PictureNote.h"

namespace duvo::render {

std::string pictureNote(const std::string& source, media::MovieSource& movie, const std::string& keptAs) {
  const std::string hdr = movie.hdrKind();
  const bool deinterlaced = movie.deinterlaced();
  // keptAs alone is enough for a note, since SDR pictures are changed too when carried into HDR.
  if (hdr.empty() && !deinterlaced && keptAs.empty()) return {};
  std::string note = source + ": ";
  if (!keptAs.empty() && hdr == keptAs) return note + hdr + " pictures are kept as HDR";
  if (!keptAs.empty())
    return note + (hdr.empty() ? std::string("SDR") : hdr) + " pictures are carried into " + keptAs +
           (hdr.empty() ? " (SDR white at 203 cd/m², BT.709 colours inside BT.2020)" : "");
  if (!hdr.empty()) note += hdr + " pictures are brought to SDR BT.709 for an ordinary screen";
  if (!hdr.empty() && deinterlaced) note += ", and ";
  // After the HDR part the sentence already has its subject, so "interlaced pictures are" is added
  // only without it.
  if (deinterlaced)
    note += std::string(hdr.empty() ? "interlaced pictures are " : "") +
            "deinterlaced to one frame for each frame (--no-deinterlace keeps the fields)";
  return note;
}

}  // namespace duvo::render
