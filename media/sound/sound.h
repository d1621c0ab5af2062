// Sound: a source's sound read and decoded (sound_reader.h), resampled into the frames an
// encoder takes (sound_feed.h), encoded for the container (sound_encoder.h), and written as an
// output's track in step with its pictures (sound_track.h). What the other layers and stages
// take from it; the parts behind it are internal.
#pragma once

#include "media/sound/sound_reader.h"
#include "media/sound/sound_track.h"
