// Dialogs 100 (the about box) and 130 (the switch-interval dialog), as laid out in dialog units.
#include "res/resource.h"
#include "res/resources.h"
#include "win/msgbox.h"
#include "win/user.h"

namespace duvo::res {

// Describes the two dialogs as data and stores each under its resource identifier, where a dialog
// constructed with that identifier can be looked up. Positions and sizes are in dialog units, so
// they follow the template's font rather than fixed pixels. The order of the items matters as well
// as their coordinates, because it sets the tab order. The table is filled while static objects
// are initialised, so what is read here must be ready by then.
void AddDialogs(AfxResourceTable& table) {
  // Both flags go into each control's style; a control without WS_VISIBLE would be created but
  // stay hidden.
  const DWORD child = WS_CHILD | WS_VISIBLE;

  // The icon's text "#128" names a resource by number, here the group IDR_MAINFRAME, so the two
  // must change together. SS_NOPREFIX makes an ampersand in the version line show as itself; in
  // the two texts below it an ampersand would mark a mnemonic. Those texts are constant character
  // arrays, which need no run-time initialisation and can be used this early. OK ends at 178 + 50
  // = 228, leaving 7 units to the right edge at 235.
  table.dialogs[IDD_ABOUTBOX] = AfxDialogTemplate{
      .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,  // 0x80C800C0
      .x = 0,
      .y = 0,
      .cx = 235,
      .cy = 55,
      .caption = "バージョン情報 Telvo Duvo",
      .fontName = "MS UI Gothic",
      .pointSize = 9,
      .weight = 0,
      .italic = 0,
      .charset = 1,
      .items =
          {
              {.windowClass = "STATIC",
               .text = "#128",
               .id = IDC_STATIC,
               .x = 11,
               .y = 17,
               .cx = 20,
               .cy = 20,
               .style = child | SS_ICON},
              {.windowClass = "STATIC",
               .text = "Telvo Duvo Version 0.1",
               .id = IDC_STATIC,
               .x = 40,
               .y = 10,
               .cx = 119,
               .cy = 8,
               .style = child | SS_LEFT | SS_NOPREFIX | WS_GROUP},
              {.windowClass = "STATIC",
               .text = kRightsNotice,
               .id = IDC_STATIC,
               .x = 40,
               .y = 25,
               .cx = 119,
               .cy = 8,
               .style = child | SS_LEFT | WS_GROUP},
              {.windowClass = "BUTTON",
               .text = "OK",
               .id = IDOK,
               .x = 178,
               .y = 7,
               .cx = 50,
               .cy = 16,
               .style = child | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
              {.windowClass = "STATIC",
               .text = kMakerAddress,
               .id = IDC_STATIC,
               .x = 40,
               .y = 40,
               .cx = 119,
               .cy = 8,
               .style = child | SS_LEFT | WS_GROUP},
          },
  };

  // OK, Cancel and the interval edit carry WS_TABSTOP and are visited in that order. The row reads
  // label, edit, unit: the label ends at 16 + 54 = 70, the edit runs from 73 to 116 and the unit
  // starts at 124. The edit has no ES_NUMBER, so it accepts characters other than digits and the
  // number has to be checked when the text is read.
  table.dialogs[IDD_PROPERTY] = AfxDialogTemplate{
      .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT,  // 0x80C800C8
      .x = 0,
      .y = 0,
      .cx = 186,
      .cy = 94,
      .caption = "プロパティ設定",
      .fontName = "MS Shell Dlg",
      .pointSize = 8,
      .weight = 400,
      .italic = 0,
      .charset = 1,
      .items =
          {
              {.windowClass = "BUTTON",
               .text = "OK",
               .id = IDOK,
               .x = 129,
               .y = 7,
               .cx = 50,
               .cy = 14,
               .style = child | BS_DEFPUSHBUTTON | WS_TABSTOP},
              {.windowClass = "BUTTON",
               .text = "キャンセル",
               .id = IDCANCEL,
               .x = 129,
               .y = 24,
               .cx = 50,
               .cy = 14,
               .style = child | BS_PUSHBUTTON | WS_TABSTOP},
              {.windowClass = "STATIC",
               .text = "フレーム",
               .id = IDC_STATIC,
               .x = 124,
               .y = 56,
               .cx = 41,
               .cy = 13,
               .style = child | SS_LEFT | WS_GROUP},
              {.windowClass = "STATIC",
               .text = "切り替える間隔",
               .id = IDC_STATIC,
               .x = 16,
               .y = 56,
               .cx = 54,
               .cy = 13,
               .style = child | SS_LEFT | WS_GROUP},
              {.windowClass = "EDIT",
               .text = "",
               .id = IDC_EDIT_INTERVAL,
               .x = 73,
               .y = 54,
               .cx = 43,
               .cy = 16,
               .style = child | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
          },
  };
}

}  // namespace duvo::res
