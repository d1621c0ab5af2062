// Reading: a movie file's video stream demuxed and decoded, its frames numbered and handed out as
// images of the engine's layout, and read ahead on a thread of their own. What the other layers
// and stages take from it; the parts behind it are internal.
//
// - stream_decoder.h: one stream of a file, demuxed and decoded, the one send/receive loop for
//   pictures and sound.
// - frame_numbering.h, avi_numbering.h, presentation_numbering.h, packet_frames.h: which
//   packets are frames and what number each has (an AVI file's index, or presentation order).
// - frame_reader.h: frames by number, upright and in their colours (picture/picture.h).
// - read_ahead.h with its schedules: the window's frames learnt as asked for, the render's
//   listed in advance.
// - video_file_extensions.h: the extensions of the movie files it opens, for an open dialog.
//
// A reader belongs to one thread at a time; a read-ahead takes its reader over.
#pragma once

#include "media/reading/asked_frames.h"
#include "media/reading/frame_reader.h"
#include "media/reading/listed_frames.h"
#include "media/reading/read_ahead.h"
#include "media/reading/stream_decoder.h"
#include "media/reading/video_file_extensions.h"
