// Resources by number: the tables the executable registers (its menus, keys, dialogs, strings,
// toolbars, bitmaps, icons and version block) and the lookups the framework makes in them.
//
// A program registers its table at static initialisation; tables registered later are searched
// first, and the framework's own English strings come last. The tables hold the resources as
// the program wrote them; the framework turns them into widgets when it needs them.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "win/types.h"

// One menu item, a separator (empty text, id 0, no items) or a pop-up (items not empty).
struct AfxMenuItem {
  std::string text;
  UINT id = 0;
  std::vector<AfxMenuItem> items;
};

// Accelerator flags.
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

struct ACCEL {
  BYTE fVirt;
  WORD key;  // a virtual key when FVIRTKEY is set, else a character
  WORD cmd;
};

// Virtual keys that accelerators use (letters and digits are their ASCII capitals).
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F6 0x75
#define VK_F12 0x7B

// Dialog template styles.
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_FIXEDSYS 0x0008L
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)
// Control styles.
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define SS_LEFT 0x00000000L
#define SS_ICON 0x00000003L
#define SS_NOPREFIX 0x00000080L
#define ES_LEFT 0x0000L
#define ES_AUTOHSCROLL 0x0080L
#define IDC_STATIC (-1)

struct AfxDialogItem {
  std::string windowClass;  // "BUTTON", "STATIC", "EDIT"
  std::string text;         // for an icon: "#" and the icon's number
  int id = IDC_STATIC;
  short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  DWORD style = 0;
  DWORD exStyle = 0;
  DWORD helpId = 0;
};

struct AfxDialogTemplate {
  bool extended = true;
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::string caption;
  std::string fontName;
  WORD pointSize = 8;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 1;
  std::vector<AfxDialogItem> items;  // template order, which is also the tab order
};

struct AfxToolBarTemplate {
  WORD version = 1;
  WORD width = 16;
  WORD height = 15;
  std::vector<WORD> items;  // command numbers; 0 is a separator
};

// One image of an icon group. 32 bits: 0xAARRGGBB per pixel. 4 bits: an index into the standard
// 16-colour palette per pixel, or AfxTransparentPixel.
struct AfxIconImage {
  WORD nImageId = 0;
  int width = 0;
  int height = 0;
  WORD bitCount = 32;
  std::vector<uint32_t> pixels;  // rows top-down
};
constexpr uint32_t AfxTransparentPixel = 0xFFFFFFFFu;

struct AfxVersionInfo {
  WORD fileVersion[4] = {0, 0, 0, 0};
  WORD productVersion[4] = {0, 0, 0, 0};
  DWORD fileFlagsMask = 0;
  DWORD fileFlags = 0;
  DWORD fileOS = 0;
  DWORD fileType = 0;
  DWORD fileSubtype = 0;
  DWORD fileDateMS = 0;
  DWORD fileDateLS = 0;
  std::string block;                                         // language and code page in hex, such as "041103a4"
  std::vector<std::pair<std::string, std::string>> strings;  // in their order
  std::vector<std::pair<WORD, WORD>> translations;           // language, code page
};

struct AfxResourceTable {
  std::map<UINT, std::string> strings;
  std::map<UINT, std::vector<AfxMenuItem>> menus;
  std::map<UINT, std::vector<ACCEL>> accelerators;
  std::map<UINT, AfxDialogTemplate> dialogs;
  std::map<UINT, AfxToolBarTemplate> toolbars;
  std::map<UINT, std::vector<BYTE>> bitmaps;  // packed DIBs: header, colour table, rows
  std::map<UINT, std::vector<AfxIconImage>> iconGroups;
  std::map<UINT, AfxVersionInfo> versions;
};

void AfxRegisterResources(const AfxResourceTable* pTable);
void AfxUnregisterResources(const AfxResourceTable* pTable);

// Lookups; NULL when no table holds the resource.
const std::string* AfxFindString(UINT nID);
const std::vector<AfxMenuItem>* AfxFindMenu(UINT nID);
const std::vector<ACCEL>* AfxFindAccelerators(UINT nID);
const AfxDialogTemplate* AfxFindDialog(UINT nID);
const AfxToolBarTemplate* AfxFindToolBar(UINT nID);
const std::vector<BYTE>* AfxFindBitmap(UINT nID);
const std::vector<AfxIconImage>* AfxFindIconGroup(UINT nID);
const AfxVersionInfo* AfxFindVersionInfo(UINT nID = 1);

// Copies string nID into lpBuffer (cchBufferMax bytes with the terminator); the length copied,
// 0 when there is no such string.
int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);
