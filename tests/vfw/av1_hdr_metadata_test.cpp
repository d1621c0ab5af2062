// HDR metadata for AV1 encoders that write none: the OBUs are the bytes SVT-AV1 writes for the
// same display and light levels, and they go into a temporal unit after its delimiter and
// sequence header, before its frame; units that cannot be followed, or that state HDR metadata
// already, are left as they are, and bytes the encoder still shares are never written into.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "media/output/av1_hdr_metadata.h"

namespace duvo::test::vfw::av1_hdr_metadata {

using Bytes = std::vector<uint8_t>;

// HDR10's usual display as x265 and HEVC count it (0.00002 and 0.0001 cd/m²): BT.2020's
// primaries, D65, 1,000 to 0.005 cd/m²; and 1,000 and 400 cd/m² of light.
AVMasteringDisplayMetadata hdr10Display() {
  AVMasteringDisplayMetadata d{};
  const int primaries[3][2] = {{34000, 16000}, {13250, 34500}, {7500, 3000}};
  for (int c = 0; c < 3; ++c)
    for (int xy = 0; xy < 2; ++xy) d.display_primaries[c][xy] = AVRational{primaries[c][xy], 50000};
  d.white_point[0] = AVRational{15635, 50000};
  d.white_point[1] = AVRational{16450, 50000};
  d.max_luminance = AVRational{10000000, 10000};
  d.min_luminance = AVRational{50, 10000};
  d.has_primaries = d.has_luminance = 1;
  return d;
}

Bytes hex(const std::string& text) {
  Bytes bytes;
  for (size_t i = 0; i + 1 < text.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  return bytes;
}

// As SVT-AV1 writes them (read from its stream): the light levels, then the display. Each is an
// OBU header (metadata, with a size), the size, the metadata type, the fields, and 0x80 to close.
const std::string kCllObu = "2a060103e8019080";
const std::string kMdcvObu = "2a1a02ae1451ec43d7b0a426660f5c500d54390003e8000000005280";

TEST(Av1HdrMetadata, ObusAreTheBytesSvtAv1Writes) {
  const AVContentLightMetadata light{1000, 400};
  EXPECT_EQ(media::av1HdrMetadataObus(hdr10Display(), light), hex(kCllObu + kMdcvObu));
  EXPECT_EQ(media::av1HdrMetadataObus(std::nullopt, light), hex(kCllObu));
  EXPECT_EQ(media::av1HdrMetadataObus(hdr10Display(), std::nullopt), hex(kMdcvObu));
  EXPECT_TRUE(media::av1HdrMetadataObus(std::nullopt, std::nullopt).empty());
}

TEST(Av1HdrMetadata, GoAfterTheSequenceHeaderBeforeTheFrame) {
  const std::string td = "1200", sequence = "0a03aabbcc", frame = "3204deadbeef", meta = kCllObu;
  // A delimiter and a sequence header, each with a layer's extension byte.
  const std::string layered = "1600000e0803aabbcc";
  struct Case {
    const char* name;
    std::string packet, expected;
  } cases[] = {
      {"as the encoder hands it out", td + sequence + frame, td + sequence + meta + frame},
      {"as a container stores it", sequence + frame, sequence + meta + frame},
      {"a frame without a size, to the end", td + sequence + "30deadbeef", td + sequence + meta + "30deadbeef"},
      {"with a layer's extension", layered + frame, layered + meta + frame},
      {"metadata of its own", sequence + kMdcvObu + frame, sequence + kMdcvObu + frame},
      {"a size past the end", sequence + "3209deadbeef", sequence + "3209deadbeef"},
      {"the forbidden bit", sequence + "b204deadbeef", sequence + "b204deadbeef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes given = hex(c.packet);
    media::PacketPtr packet = media::makePacket();
    ASSERT_EQ(av_new_packet(packet.get(), static_cast<int>(given.size())), 0);
    std::memcpy(packet->data, given.data(), given.size());
    // A second reference, as an encoder may keep: its bytes stay as they were.
    media::PacketPtr shared = media::makePacket();
    ASSERT_EQ(av_packet_ref(shared.get(), packet.get()), 0);
    ASSERT_EQ(media::insertAv1Obus(*packet, hex(meta)), media::Status::Ok);
    EXPECT_EQ(Bytes(packet->data, packet->data + packet->size), hex(c.expected));
    EXPECT_EQ(Bytes(shared->data, shared->data + shared->size), given);
  }
}

}  // namespace duvo::test::vfw::av1_hdr_metadata
