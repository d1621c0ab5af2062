// A dialog's layout as shown: dialog units as its font makes them (a quarter of the font's
// average character width across, an eighth of its height down), in which a template gives its
// places and sizes; and the order in which the tab key goes round its controls.
#pragma once

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QWidget>
#include <cmath>
#include <sstream>

namespace duvo::test::app {

inline QRect pixelsOfDialogUnits(const QFont& font, int x, int y, int cx, int cy) {
  const QFontMetrics metrics(font);
  // The average over both alphabets, rounded to a whole pixel; places round to the nearest pixel.
  const double across =
      std::round(metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0) / 4.0;
  const double down = metrics.height() / 8.0;
  return QRect(static_cast<int>(std::lround(x * across)), static_cast<int>(std::lround(y * down)),
               static_cast<int>(std::lround(cx * across)), static_cast<int>(std::lround(cy * down)));
}

// A rectangle as shown, compared with the expected one and told in words when they differ.
inline ::testing::AssertionResult sameRect(const QRect& shown, const QRect& expected) {
  if (shown == expected) return ::testing::AssertionSuccess();
  std::ostringstream out;
  out << "shown at " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height() << ", expected "
      << expected.x() << "," << expected.y() << " " << expected.width() << "x" << expected.height();
  return ::testing::AssertionFailure() << out.str();
}

// The control that the tab key goes to from w.
inline QWidget* nextTabStop(QWidget* w) {
  do w = w->nextInFocusChain();
  while (w && !(w->focusPolicy() & Qt::TabFocus));
  return w;
}

}  // namespace duvo::test::app
