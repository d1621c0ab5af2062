#include "media/output/av1_hdr_metadata.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace media {

namespace {

// OBU types and metadata types, as AV1's bitstream numbers them.
constexpr int kObuSequenceHeader = 1;
constexpr int kObuTemporalDelimiter = 2;
constexpr int kObuMetadata = 5;
constexpr uint64_t kMetadataHdrCll = 1;
constexpr uint64_t kMetadataHdrMdcv = 2;

void putLeb128(std::vector<uint8_t>& out, uint64_t value) {
  do {
    const uint8_t low = value & 0x7f;
    value >>= 7;
    out.push_back(value ? low | 0x80 : low);
  } while (value);
}

void putBigEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A value in fixed point of `fraction` bits, within the `bits` that hold it.
uint32_t fixedPoint(AVRational value, int fraction, int bits) {
  if (value.den == 0) return 0;
  const double scaled = std::round(av_q2d(value) * std::ldexp(1.0, fraction));
  const double most = std::ldexp(1.0, bits) - 1;
  return scaled > 0 ? static_cast<uint32_t>(std::min(scaled, most)) : 0;
}

// One metadata OBU: its header (no extension, with a size), the size, the metadata type, the
// fields, and the trailing bits that close a payload of whole bytes.
void putMetadataObu(std::vector<uint8_t>& out, uint64_t type, const std::vector<uint8_t>& fields) {
  std::vector<uint8_t> payload;
  putLeb128(payload, type);
  payload.insert(payload.end(), fields.begin(), fields.end());
  payload.push_back(0x80);
  out.push_back(kObuMetadata << 3 | 0x02);
  putLeb128(out, payload.size());
  out.insert(out.end(), payload.begin(), payload.end());
}

struct Obu {
  int type = 0;
  size_t start = 0;    // of its header
  size_t payload = 0;  // where its payload starts
  size_t end = 0;
};

bool readLeb128(const uint8_t* data, size_t size, size_t& at, uint64_t& value) {
  value = 0;
  for (int i = 0; i < 8; ++i) {
    if (at >= size) return false;
    const uint8_t byte = data[at++];
    value |= static_cast<uint64_t>(byte & 0x7f) << (7 * i);
    if (!(byte & 0x80)) return true;
  }
  return false;
}

// The OBUs of a temporal unit, each within it; false when they do not add up to it.
bool splitObus(const uint8_t* data, size_t size, std::vector<Obu>& obus) {
  for (size_t at = 0; at < size;) {
    Obu obu;
    obu.start = at;
    const uint8_t header = data[at++];
    if (header & 0x80) return false;  // the forbidden bit
    obu.type = (header >> 3) & 0x0f;
    if (header & 0x04) ++at;  // the extension: temporal and spatial layer
    if (at > size) return false;
    uint64_t length = size - at;  // without a size, an OBU runs to the end
    if ((header & 0x02) && !readLeb128(data, size, at, length)) return false;
    if (length > size - at) return false;
    obu.payload = at;
    obu.end = at + length;
    obus.push_back(obu);
    at = obu.end;
  }
  return true;
}

bool statesHdrMetadata(const uint8_t* data, const std::vector<Obu>& obus) {
  for (const Obu& obu : obus) {
    if (obu.type != kObuMetadata) continue;
    size_t at = obu.payload;
    uint64_t type = 0;
    if (readLeb128(data, obu.end, at, type) && (type == kMetadataHdrCll || type == kMetadataHdrMdcv)) return true;
  }
  return false;
}

}  // namespace

std::vector<uint8_t> av1HdrMetadataObus(const std::optional<AVMasteringDisplayMetadata>& display,
                                        const std::optional<AVContentLightMetadata>& light) {
  std::vector<uint8_t> obus;
  if (light) {
    std::vector<uint8_t> fields;
    putBigEndian(fields, std::min(light->MaxCLL, 0xffffu), 2);
    putBigEndian(fields, std::min(light->MaxFALL, 0xffffu), 2);
    putMetadataObu(obus, kMetadataHdrCll, fields);
  }
  if (display) {
    // Red, green, blue, as FFmpeg keeps them; chromaticities in 0.16, the peak in 24.8 and the
    // black in 18.14 cd/m².
    std::vector<uint8_t> fields;
    for (int c = 0; c < 3; ++c)
      for (int xy = 0; xy < 2; ++xy) putBigEndian(fields, fixedPoint(display->display_primaries[c][xy], 16, 16), 2);
    for (int xy = 0; xy < 2; ++xy) putBigEndian(fields, fixedPoint(display->white_point[xy], 16, 16), 2);
    putBigEndian(fields, fixedPoint(display->max_luminance, 8, 32), 4);
    putBigEndian(fields, fixedPoint(display->min_luminance, 14, 32), 4);
    putMetadataObu(obus, kMetadataHdrMdcv, fields);
  }
  return obus;
}

Status insertAv1Obus(AVPacket& packet, const std::vector<uint8_t>& obus) {
  if (obus.empty() || !packet.data || packet.size <= 0) return Status::Ok;
  std::vector<Obu> units;
  const size_t size = static_cast<size_t>(packet.size);
  if (!splitObus(packet.data, size, units) || statesHdrMetadata(packet.data, units)) return Status::Ok;
  size_t at = size;
  for (const Obu& obu : units)
    if (obu.type != kObuTemporalDelimiter && obu.type != kObuSequenceHeader) {
      at = obu.start;
      break;
    }
  if (obus.size() > static_cast<size_t>(INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE - packet.size)) return Status::Memory;
  // Made writable, and larger, by a copy where the encoder still shares its bytes.
  if (av_grow_packet(&packet, static_cast<int>(obus.size())) < 0) return Status::Memory;
  std::memmove(packet.data + at + obus.size(), packet.data + at, size - at);
  std::memcpy(packet.data + at, obus.data(), obus.size());
  return Status::Ok;
}

}  // namespace media
