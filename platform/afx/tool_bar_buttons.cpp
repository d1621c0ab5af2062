/*
 * Lays out a toolbar's buttons and separator gaps by hand, without a Qt layout. Each change to the
 * items or the arrangement announces a new size hint, and all but clearing also place the items at
 * once. One routine, arrange, computes both the rectangles that place() applies and the sizes
 * reported to the surrounding bar, so the two agree.
 */
#include "afx/tool_bar_buttons.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <algorithm>
#include <climits>

namespace platform::afx {

namespace {

// A gap between buttons, drawn as the style draws a toolbar's separator.
class ToolBarGap : public QWidget {
 public:
  explicit ToolBarGap(ToolBarButtons* panel) : QWidget(panel), m_panel(panel) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // The line runs across the bar.
    if (m_panel->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &painter, this);
  }

 private:
  // Also the parent widget, so it outlives the gap; its orientation is read at each paint.
  ToolBarButtons* m_panel;
};

}  // namespace

ToolBarButtons::ToolBarButtons(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToolBarButtons::addButton(QToolButton* button) {
  // Qt hides a widget when its parent changes, hence the show() that follows. The button must
  // already have its final size, because itemSize reads it.
  button->setParent(this);
  button->show();
  m_items.push_back({button, false});
  updateGeometry();
  place();
}

void ToolBarButtons::addGap() {
  auto* gap = new ToolBarGap(this);
  gap->show();
  m_items.push_back({gap, true});
  updateGeometry();
  place();
}

void ToolBarButtons::clear() {
  for (const Item& item : m_items) delete item.widget;
  m_items.clear();
  updateGeometry();
}

void ToolBarButtons::setArrangement(Qt::Orientation orientation, bool wrap) {
  if (orientation == m_orientation && wrap == m_wrap) return;
  m_orientation = orientation;
  m_wrap = wrap;
  // Floating, the panel takes the whole of the bar and wraps within it; docked, it keeps the
  // size of its one line.
  const QSizePolicy::Policy policy = wrap ? QSizePolicy::Expanding : QSizePolicy::Fixed;
  setSizePolicy(policy, policy);
  updateGeometry();
  place();
  update();
}

// A gap has no extent across the bar here, so it never affects the thickness; arrange stretches it
// to the thickness of the line.
QSize ToolBarButtons::itemSize(const Item& item) const {
  if (!item.gap) return item.widget->size();
  return m_orientation == Qt::Horizontal ? QSize(kGapLength, 0) : QSize(0, kGapLength);
}

// Take buttons of 23 by 22 in a horizontal wrapping panel, with a gap after the second. At length
// 80 all fit, since 46 + 8 + 23 = 77, and the size is 77 by 22. At length 60 the gap is dropped,
// the third button starts the second line at (0, 22), and the size is 46 by 44.
QSize ToolBarButtons::arrange(int length, std::vector<QRect>* rects) const {
  const bool horizontal = m_orientation == Qt::Horizontal;
  auto along = [horizontal](QSize s) { return horizontal ? s.width() : s.height(); };
  auto across = [horizontal](QSize s) { return horizontal ? s.height() : s.width(); };

  // All lines share the thickness of the thickest button, so a line's offset is simply its number
  // times this.
  int thickness = 0;
  for (const Item& item : m_items)
    if (!item.gap) thickness = std::max(thickness, across(itemSize(item)));
  // The next button's length after item i, so that a gap never ends a line.
  auto nextButtonLength = [&](size_t i) {
    for (size_t j = i + 1; j < m_items.size(); ++j)
      if (!m_items[j].gap) return along(itemSize(m_items[j]));
    return 0;
  };

  if (rects) rects->assign(m_items.size(), QRect());
  int pos = 0;
  int line = 0;
  int longest = 0;
  bool anyPlaced = false;
  for (size_t i = 0; i < m_items.size(); ++i) {
    const Item& item = m_items[i];
    const int length_i = along(itemSize(item));
    if (m_wrap && item.gap) {
      // A gap at a line break is dropped: the break separates the groups already.
      if (pos == 0) continue;
      if (pos + length_i + nextButtonLength(i) > length) {
        pos = 0;
        ++line;
        continue;
      }
    } else if (m_wrap && pos > 0 && pos + length_i > length) {
      pos = 0;
      ++line;
    }
    const int extent = item.gap ? thickness : across(itemSize(item));
    const QRect rect =
        horizontal ? QRect(pos, line * thickness, length_i, extent) : QRect(line * thickness, pos, extent, length_i);
    if (rects) (*rects)[i] = rect;
    pos += length_i;
    longest = std::max(longest, pos);
    anyPlaced = true;
  }
  if (!anyPlaced) return {0, 0};
  // pos is 0 here when a trailing gap was dropped at a break: line was advanced, but nothing
  // stands on the new line.
  const int lines = pos == 0 ? line : line + 1;
  return horizontal ? QSize(longest, lines * thickness) : QSize(lines * thickness, longest);
}

// The length matters only while wrapping is on; otherwise the items stay on one line.
QSize ToolBarButtons::sizeForLength(int length) const { return arrange(length, nullptr); }

// The hint is the one-line size even while wrapping.
QSize ToolBarButtons::sizeHint() const { return arrange(INT_MAX, nullptr); }

QSize ToolBarButtons::minimumSizeHint() const {
  if (!m_wrap) return sizeHint();
  // One button to a line at the least.
  QSize widest(0, 0);
  for (const Item& item : m_items)
    if (!item.gap) widest = widest.expandedTo(itemSize(item));
  return widest;
}

void ToolBarButtons::resizeEvent(QResizeEvent*) { place(); }

void ToolBarButtons::place() {
  const int length = m_orientation == Qt::Horizontal ? width() : height();
  std::vector<QRect> rects;
  arrange(m_wrap ? length : INT_MAX, &rects);
  for (size_t i = 0; i < m_items.size(); ++i) {
    QWidget* widget = m_items[i].widget;
    // Only a dropped gap has a null rectangle. It is hidden, not deleted, as a later width may
    // bring it back.
    if (rects[i].isNull()) {
      widget->hide();
    } else {
      widget->setGeometry(rects[i]);
      widget->show();
    }
  }
}

}  // namespace platform::afx
