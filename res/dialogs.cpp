// Dialogs 100 (the about box) and 130 (the switch-interval dialog), as laid out in dialog units.
#include "res/resource.h"
#include "res/resources.h"
#include "win/msgbox.h"
#include "win/user.h"

namespace res {

void AddDialogs(AfxResourceTable& table) {
  const DWORD child = WS_CHILD | WS_VISIBLE;

  AfxDialogTemplate about;
  about.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;  // 0x80C800C0
  about.x = 0;
  about.y = 0;
  about.cx = 235;
  about.cy = 55;
  about.caption = "バージョン情報 Telvo Duvo";
  about.fontName = "MS UI Gothic";
  about.pointSize = 9;
  about.weight = 0;
  about.italic = 0;
  about.charset = 1;
  about.items = {
      {"STATIC", "#128", IDC_STATIC, 11, 17, 20, 20, child | SS_ICON, 0, 0},
      {"STATIC", "Telvo Duvo Version 0.1", IDC_STATIC, 40, 10, 119, 8, child | SS_LEFT | SS_NOPREFIX | WS_GROUP, 0, 0},
      {"STATIC", kRightsNotice, IDC_STATIC, 40, 25, 119, 8, child | SS_LEFT | WS_GROUP, 0, 0},
      {"BUTTON", "OK", IDOK, 178, 7, 50, 16, child | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 0, 0},
      {"STATIC", kMakerAddress, IDC_STATIC, 40, 40, 119, 8, child | SS_LEFT | WS_GROUP, 0, 0},
  };
  table.dialogs[IDD_ABOUTBOX] = about;

  AfxDialogTemplate property;
  property.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT;  // 0x80C800C8
  property.x = 0;
  property.y = 0;
  property.cx = 186;
  property.cy = 94;
  property.caption = "プロパティ設定";
  property.fontName = "MS Shell Dlg";
  property.pointSize = 8;
  property.weight = 400;
  property.italic = 0;
  property.charset = 1;
  property.items = {
      {"BUTTON", "OK", IDOK, 129, 7, 50, 14, child | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 0},
      {"BUTTON", "キャンセル", IDCANCEL, 129, 24, 50, 14, child | BS_PUSHBUTTON | WS_TABSTOP, 0, 0},
      {"STATIC", "フレーム", IDC_STATIC, 124, 56, 41, 13, child | SS_LEFT | WS_GROUP, 0, 0},
      {"STATIC", "切り替える間隔", IDC_STATIC, 16, 56, 54, 13, child | SS_LEFT | WS_GROUP, 0, 0},
      {"EDIT", "", IDC_EDIT_INTERVAL, 73, 54, 43, 16, child | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0},
  };
  table.dialogs[IDD_PROPERTY] = property;
}

}  // namespace res
