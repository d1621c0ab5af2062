// Movies as the command-line render takes them: plain C++ faces over the other stages, with no
// FFmpeg type in sight. A source (movie_source.h) gives its frames as images or pictures, one
// by one or read ahead (movie_frames.h), at its own rate or conformed to another; its sound
// (movie_sound.h) goes into an output (movie_output.h) in the container a file name says, with a
// codec found by name (movie_codecs.h). Two versions of one clip are put in step by the offset
// between them (movie_alignment.h). A label names a frame's source in it (movie_label.h). Images
// are in the engine's layout (picture/dib_format.h).
//
// One object is used by one thread at a time; different objects may be used on different
// threads at once.
#pragma once

#include "media/movie/field_order.h"
#include "media/movie/movie_alignment.h"
#include "media/movie/movie_codecs.h"
#include "media/movie/movie_frames.h"
#include "media/movie/movie_label.h"
#include "media/movie/movie_output.h"
#include "media/movie/movie_picture.h"
#include "media/movie/movie_sound.h"
#include "media/movie/movie_source.h"
#include "media/picture/dib_format.h"
#include "media/timing/frame_rate.h"
