/*
 * Makes a bottom-up 24-bit image of a decoded picture. toDib() settles the rotation, turning the
 * picture before uprightToDib() where its format allows and turning the finished pixels otherwise.
 * uprightToDib() settles colour and size, through direct loops when no scaling is needed and a
 * kept scaler when it is. The scaler and working buffers are reused from call to call, so one
 * converter serves one picture at a time.
 */
#include "media/picture/picture_converter.h"

#include "media/picture/colour_matrix.h"
#include "media/picture/dib_format.h"
#include "media/picture/pixel_range.h"
#include "media/picture/scaler.h"
#include "media/picture/yuv_to_dib.h"
#include "media/thread_budget.h"

namespace media {

Status PictureConverter::toDib(const AVFrame& picture, int width, int height, uint8_t* dib) {
  if (m_orientation.upright()) return uprightToDib(picture, width, height, dib);
  if (orientationKeepsFormat(static_cast<AVPixelFormat>(picture.format))) {
    // Turned before the conversion, as the ffmpeg program's filters turn it.
    if (!m_turned && !(m_turned = makeFrame())) return Status::Memory;
    if (const Status turned = orientPicture(picture, m_orientation, *m_turned); turned != Status::Ok) return turned;
    const Status converted = uprightToDib(*m_turned, width, height, dib);
    // Gives up the turned picture's buffers now but keeps the frame itself for the next call.
    av_frame_unref(m_turned.get());
    return converted;
  }
  // Subsampled unlike across and down (4:2:2), or palettised: converted as stored, then turned.
  const int storedWidth = m_orientation.transpose ? height : width;
  // A transpose swaps the sides: a 1080 x 1920 target is first converted at 1920 x 1080, so the
  // turn itself needs no scaling.
  const int storedHeight = m_orientation.transpose ? width : height;
  const size_t bytes = bgr24ImageBytes(storedWidth, storedHeight);
  if (bytes == 0) return Status::BadFormat;
  m_stored.resize(bytes);
  if (const Status converted = uprightToDib(picture, storedWidth, storedHeight, m_stored.data());
      converted != Status::Ok)
    return converted;
  const ptrdiff_t fromStride = static_cast<ptrdiff_t>(bgr24RowBytes(storedWidth));
  const ptrdiff_t toStride = static_cast<ptrdiff_t>(bgr24RowBytes(width));
  // Both bottom-up: the top row is the last stored.
  orientPixels(m_stored.data() + (storedHeight - 1) * fromStride, -fromStride, storedWidth, storedHeight, 3,
               m_orientation, dib + (height - 1) * toStride, -toStride);
  return Status::Ok;
}

Status PictureConverter::uprightToDib(const AVFrame& picture, int width, int height, uint8_t* dib) {
  // plainYuvFormat may change this flag according to the format, so it has to run before the flag
  // is used in a conversion or the key.
  bool fullRange = picture.color_range == AVCOL_RANGE_JPEG;
  const AVPixelFormat format = plainYuvFormat(static_cast<AVPixelFormat>(picture.format), fullRange);
  const ColourMatrix matrix = matrixOfTag(picture.colorspace);
  if (picture.width == width && picture.height == height && yuvToDibTakes(format)) {
    yuvToDib(picture, fullRange, swscaleCoefficients(matrix), dib);
    return Status::Ok;
  }
  const ScalerKey key{picture.width, picture.height, format, fullRange, static_cast<int>(matrix), width, height};
  // The key is stored only once a scaler is made and coloured. After a failure m_scaler is null,
  // so an old key cannot match by itself.
  if (!m_scaler || !(key == m_scalerKey)) {
    m_scaler = makeScaler(picture.width, picture.height, format, width, height, AV_PIX_FMT_BGR24, SWS_BICUBIC,
                          conversionThreads(width, height));
    if (!m_scaler) return Status::BadFormat;
    setScalerColour(m_scaler.get(), matrix, fullRange, true);
    m_scalerKey = key;
  }
  return scaleIntoDib(m_scaler.get(), picture, width, height, dib, m_staging);
}

}  // namespace media
