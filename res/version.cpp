// The version block (resource 1): shown in the about box's texts and by "duvo --version".
#include "res/resource.h"
#include "res/resources.h"

namespace duvo::res {

const char kRightsNotice[] = "Copyright (C) TELVO";
const char kMakerAddress[] = "https://telvo.example/duvo/";

void AddVersionInfo(AfxResourceTable& table) {
  AfxVersionInfo v;
  v.fileVersion[0] = 1;
  v.fileVersion[1] = 0;
  v.fileVersion[2] = 0;
  v.fileVersion[3] = 1;
  v.productVersion[0] = 1;
  v.productVersion[1] = 0;
  v.productVersion[2] = 0;
  v.productVersion[3] = 1;
  v.fileFlagsMask = 0x3F;
  v.fileFlags = 0;
  v.fileOS = 4;    // 32-bit Windows in the original's terms
  v.fileType = 1;  // an application
  v.fileSubtype = 0;
  v.block = "041103a4";
  v.strings = {
      {"Comments", kMakerAddress},   {"CompanyName", "TELVO"},         {"FileDescription", "実験映像編集ツール"},
      {"FileVersion", "1.0.0.1"},    {"InternalName", "Duvo.exe"},     {"LegalCopyright", kRightsNotice},
      {"LegalTrademarks", "Telvo"},  {"OriginalFilename", "Duvo.exe"}, {"ProductName", "Telvo Duvo"},
      {"ProductVersion", "1.0.0.1"},
  };
  v.translations = {{0x0411, 0x03A4}};
  table.versions[VS_VERSION_INFO] = v;
}

}  // namespace duvo::res
