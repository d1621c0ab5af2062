// Device contexts and drawing: window, paint and memory device contexts, DIB sections,
// block transfers, text, brushes and the system colours.
//
// A window device context draws into the window's retained surface, which grows to hold the
// largest image drawn into it; a memory device context draws into the bitmap selected into it.
//
// Implemented by section: device_contexts.cpp (device contexts, DIB sections, objects, block
// transfers, filling, brushes, system colours), dib_draw.cpp (SetDIBitsToDevice), text.cpp.
#pragma once

#include "win/types.h"

HDC GetDC(HWND hwnd);               // NULL on failure
int ReleaseDC(HWND hwnd, HDC hdc);  // 1 on success
HDC CreateCompatibleDC(HDC hdc);    // NULL hdc: compatible with the screen
BOOL DeleteDC(HDC hdc);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);  // returns what was selected before
BOOL DeleteObject(HGDIOBJ object);              // FALSE for an object still selected into a DC

#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

// Only BI_RGB images of 24 or 32 bits are offered. The pixel pointer is handed out through bits;
// rows are padded to 4 bytes; a positive height is bottom-up, a negative one top-down.
// NULL (and *bits NULL) for a zero or negative width, a zero height or a size that cannot be
// allocated.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);

// Raster operations.
#define SRCCOPY 0x00CC0020

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);

// Copies a BI_RGB DIB of 8 (with its colour table after the header), 16 (5-5-5), 24 or 32 bits,
// or a BI_BITFIELDS DIB of 16 or 32 bits, at 1:1. Returns the number of rows drawn, 0 on error.
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);

// Text: black on an opaque white background, in the selected font or else the platform's
// Japanese-capable UI font.
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length);  // text is UTF-8
#define TextOut TextOutA

// Brushes and filling.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
COLORREF GetPixel(HDC hdc, int x, int y);  // CLR_INVALID outside the surface
#define CLR_INVALID 0xFFFFFFFF

#define WHITE_BRUSH 0
#define BLACK_BRUSH 4
#define DEFAULT_GUI_FONT 17
HGDIOBJ GetStockObject(int object);

// System colours.
#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_BTNTEXT 18
#define COLOR_BTNHIGHLIGHT 20
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
