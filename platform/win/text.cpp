// Text output with the platform's default font and colours.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include "win/gdi.h"
#include "win/gdi_objects.h"
#include "win/window.h"

using namespace platform::win;

namespace platform::win {

QFont defaultFont() {
  // The platform's UI font: a Japanese gothic face at 12 pixels, as the default GUI font of the
  // desktop this tool was made for.
  QFont font;
  font.setFamilies({"IPAGothic", "IPAPGothic", "Noto Sans CJK JP", "VL Gothic", "TakaoGothic"});
  font.setPixelSize(12);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace platform::win

namespace {

QFont fontOf(HDC hdc) {
  HGDIOBJ font = liveObject(hdc->font);
  return font && font->kind == HGDIOBJ__::Kind::Font ? font->font : defaultFont();
}

}  // namespace

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length) {
  hdc = liveDC(hdc);
  if (!hdc || !text || length < 0) return FALSE;
  const QString string = QString::fromUtf8(text, length);
  const QFont font = fontOf(hdc);
  const QFontMetrics metrics(font);
  const QRect cell(x, y, std::max(1, metrics.horizontalAdvance(string)), metrics.height());

  // Render the line into a small image that starts as the background colour, then copy it back
  // through the DC's clipping. The tool draws with a DC's own colours: black text on white.
  const PixelPlane target = planeOf(hdc, cell.intersected(QRect(0, 0, INT32_MAX / 2, INT32_MAX / 2)));
  if (target.empty()) return FALSE;
  QImage line(cell.size(), QImage::Format_RGB32);
  line.fill(Qt::white);
  {
    QPainter painter(&line);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(0, metrics.ascent(), string);
  }
  const PixelPlane source = planeOfImage(line);
  for (const QRect& part : clipOf(hdc, cell)) copyPixels(target, part, source, part.topLeft() - cell.topLeft());
  surfaceChanged(hdc, cell);
  if (hdc->kind == HDC__::Kind::Paint && hdc->window) hdc->window->paintedText.append(string);
  return TRUE;
}
