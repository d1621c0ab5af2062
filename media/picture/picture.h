// Pictures: the engine's one image layout (24-bit BGR, rows padded to 4 bytes, bottom row first)
// and every conversion into and out of it, with the colour matrix and range a picture is tagged
// with, turned upright by its display rotation. What the other layers and stages take from it;
// the parts behind it (the per-pixel loops, the matrices and ranges) are internal.
//
// - dib_format.h: the layout, its sizes and the largest image.
// - picture_converter.h: decoded pictures into images, the one way in.
// - dib_to_yuv.h, output_colour.h: images into the YUV an encoder takes, with a stated matrix.
#pragma once

#include "media/picture/dib_format.h"
#include "media/picture/dib_to_yuv.h"
#include "media/picture/output_colour.h"
#include "media/picture/picture_converter.h"
