// Output: movie files written by libavformat's muxer. A file (movie_writer.h) holds tracks; a
// video track (video_track.h) stores frames in order and fills gaps; an encoding track
// (encoding_track.h) in front of it compresses images or decoded pictures with a compressor of
// the catalogue (compressor_catalogue.h), as called or behind on a thread of its own. What the
// other layers and stages take from it; the encoders and the writing behind are internal.
//
// The last holder of a file finishes it (header lengths, index, trailer); an encoding track goes
// before the video track it writes into.
#pragma once

#include "media/output/compressor_catalogue.h"
#include "media/output/encoding_track.h"
#include "media/output/movie_writer.h"
#include "media/output/video_track.h"
