// Resources that no screen of this platform shows, held as the tool gives them: the window
// menu's prompts (there is no window menu here), the recent-file prompts (the tool keeps no
// recent-file list), the tool tips of commands without a button, the document string's registry
// fields, the framework's texts for failures that cannot be brought about from the window, the
// version block's fields that --version does not print, and the dialogs' style bits that make no
// difference on Qt. Everything that does show is tested where it shows.
#include "res/resource.h"
#include "shell_fixture.h"

namespace duvo::test::app {
namespace unshown_resources {

std::string str(UINT id) {
  const std::string* s = AfxFindString(id);
  return s ? *s : "<missing>";
}

TEST(UnshownResources, TextsKeepTheirWording) {
  // Seven fields by position; the window title (the first) shows, the rest are the registry's.
  EXPECT_EQ(str(IDR_MAINFRAME), "Telvo Duvo\n\nDuvo\n\n\nDuvo.Document\nDuvo.Document");
  EXPECT_EQ(str(AFX_IDS_SCCLOSE), "作業中のウィンドウを閉じ、変更したファイルの保存を指示");
  for (UINT id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE16; ++id) EXPECT_EQ(str(id), "指定のファイルを開く") << id;
  // The tool tip after the line feed: the status bar toggle has no button.
  EXPECT_EQ(str(ID_VIEW_STATUS_BAR), "ステータス バーの 表示/非表示\nステータス バーの表示切り替え");
  const std::pair<UINT, const char*> framework[] = {{AFX_IDS_HIDE, "&Hide"},
                                                    {AFX_IDP_INVALID_FILENAME, "Invalid file name."},
                                                    {AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document."},
                                                    {AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document."}};
  for (const auto& [id, text] : framework) EXPECT_EQ(str(id), text) << id;
}

TEST(UnshownResources, VersionBlockKeepsWhatVersionDoesNotPrint) {
  const AfxVersionInfo* v = AfxFindVersionInfo(VS_VERSION_INFO);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(std::vector<WORD>(v->productVersion, v->productVersion + 4), (std::vector<WORD>{1, 0, 0, 1}));
  EXPECT_EQ(std::make_tuple(v->fileFlagsMask, v->fileFlags, v->fileOS, v->fileType),
            std::make_tuple(0x3Fu, 0u, 4u, 1u));
  EXPECT_EQ(v->block, "041103a4");
  EXPECT_EQ(v->translations, (std::vector<std::pair<WORD, WORD>>{{0x0411, 0x03A4}}));
  std::vector<std::string> keys;
  for (const auto& entry : v->strings) keys.push_back(entry.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"Comments", "CompanyName", "FileDescription", "FileVersion", "InternalName",
                                            "LegalCopyright", "LegalTrademarks", "OriginalFilename", "ProductName",
                                            "ProductVersion"}));
}

TEST(UnshownResources, DialogsKeepTheirStyles) {
  const AfxDialogTemplate* about = AfxFindDialog(IDD_ABOUTBOX);
  const AfxDialogTemplate* property = AfxFindDialog(IDD_PROPERTY);
  ASSERT_TRUE(about && property);
  EXPECT_EQ(about->style, 0x80C800C0u);
  EXPECT_EQ(property->style, 0x80C800C8u);
  const DWORD cv = WS_CHILD | WS_VISIBLE;
  const std::vector<DWORD> aboutStyles = {cv | SS_ICON, cv | SS_NOPREFIX | WS_GROUP, cv | WS_GROUP,
                                          cv | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, cv | WS_GROUP};
  const std::vector<DWORD> propertyStyles = {cv | BS_DEFPUSHBUTTON | WS_TABSTOP, cv | WS_TABSTOP, cv | WS_GROUP,
                                             cv | WS_GROUP, cv | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL};
  for (const auto& [tpl, styles] : {std::make_pair(about, aboutStyles), std::make_pair(property, propertyStyles)}) {
    ASSERT_EQ(tpl->items.size(), styles.size());
    for (size_t i = 0; i < styles.size(); ++i) EXPECT_EQ(tpl->items[i].style, styles[i]) << tpl->caption << " " << i;
  }
}

}  // namespace unshown_resources
}  // namespace duvo::test::app
