/*
 * Converts a decoded picture to a bottom-up 24-bit DIB of the asked size, with the orientation
 * applied. An upright picture goes straight to uprightToDib; another goes through it after the
 * turn or before it, as its pixel format allows. The frame, the buffers and the scaler are kept
 * between calls, so a converter handles one picture at a time.
 */
#include "vfw/picture_converter.h"

#include "vfw/colour_matrix.h"
#include "vfw/dib_format.h"
#include "vfw/pixel_range.h"
#include "vfw/yuv_to_dib.h"

namespace platform::vfw {

HRESULT PictureConverter::toDib(const AVFrame& picture, int width, int height, uint8_t* dib) {
  if (m_orientation.upright()) return uprightToDib(picture, width, height, dib);
  if (orientationKeepsFormat(static_cast<AVPixelFormat>(picture.format))) {
    // Turned before the conversion, as the ffmpeg program's filters turn it.
    if (!m_turned && !(m_turned = makeFrame())) return AVIERR_MEMORY;
    if (const HRESULT turned = orientPicture(picture, m_orientation, *m_turned); turned != AVIERR_OK) return turned;
    const HRESULT converted = uprightToDib(*m_turned, width, height, dib);
    // Lets go of the turned pixels on success and failure alike; the frame itself stays for the
    // next picture.
    av_frame_unref(m_turned.get());
    return converted;
  }
  // Subsampled unlike across and down (4:2:2), or palettised: converted as stored, then turned.
  const int storedWidth = m_orientation.transpose ? height : width;
  // For a transposed picture asked for at 1080x1920, the stored size is 1920x1080.
  const int storedHeight = m_orientation.transpose ? width : height;
  const size_t bytes = bgr24ImageBytes(storedWidth, storedHeight);
  if (bytes == 0) return AVIERR_BADFORMAT;
  m_stored.resize(bytes);
  if (const HRESULT converted = uprightToDib(picture, storedWidth, storedHeight, m_stored.data());
      converted != AVIERR_OK)
    return converted;
  const ptrdiff_t fromStride = static_cast<ptrdiff_t>(DibRowBytes(storedWidth, 24));
  const ptrdiff_t toStride = static_cast<ptrdiff_t>(DibRowBytes(width, 24));
  // Both bottom-up: the top row is the last stored.
  orientPixels(m_stored.data() + (storedHeight - 1) * fromStride, -fromStride, storedWidth, storedHeight, 3,
               m_orientation, dib + (height - 1) * toStride, -toStride);
  return AVIERR_OK;
}

HRESULT PictureConverter::uprightToDib(const AVFrame& picture, int width, int height, uint8_t* dib) {
  bool fullRange = picture.color_range == AVCOL_RANGE_JPEG;
  // A J format sets fullRange here even when the range tag does not, so this has to come before
  // fullRange is used.
  const AVPixelFormat format = plainYuvFormat(static_cast<AVPixelFormat>(picture.format), fullRange);
  const ColourMatrix matrix = matrixOfTag(picture.colorspace);
  if (picture.width == width && picture.height == height && yuvToDibTakes(format)) {
    yuvToDib(picture, fullRange, swscaleCoefficients(matrix), dib);
    return AVIERR_OK;
  }
  const ScalerKey key{picture.width, picture.height, format, fullRange, static_cast<int>(matrix), width, height};
  if (!m_scaler || !(key == m_scalerKey)) {
    m_scaler.reset(sws_getContext(picture.width, picture.height, format, width, height, AV_PIX_FMT_BGR24, SWS_BICUBIC,
                                  nullptr, nullptr, nullptr));
    if (!m_scaler) return AVIERR_BADFORMAT;
    setScalerColour(m_scaler.get(), matrix, fullRange, true);
    // Noted only once the scaler exists. After a failed creation m_scaler is null, which forces a
    // new attempt whatever the key says.
    m_scalerKey = key;
  }
  return scaleIntoDib(m_scaler.get(), picture, width, height, dib, m_staging);
}

}  // namespace platform::vfw
