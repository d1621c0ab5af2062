// The buttons of a toolbar and the gaps between them, as one widget inside the QToolBar. Docked,
// they stand in one row (or one column on a left or right edge); floating, they wrap into as
// many rows as the bar's width asks for. Internal to the framework.
#pragma once

#include <QWidget>
#include <vector>

class QToolButton;

namespace platform::afx {

class ToolBarButtons : public QWidget {
 public:
  // Gaps are this long along the bar.
  static constexpr int kGapLength = 8;

  explicit ToolBarButtons(QWidget* parent);

  // Items in bar order; the panel takes ownership of the button.
  void addButton(QToolButton* button);
  void addGap();
  void clear();

  // Along `orientation`; wrapping breaks the line where the next item would not fit.
  void setArrangement(Qt::Orientation orientation, bool wrap);
  Qt::Orientation orientation() const { return m_orientation; }
  bool wraps() const { return m_wrap; }

  // The size the items take when lines may be `length` long along the orientation.
  QSize sizeForLength(int length) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Item {
    QWidget* widget;
    bool gap;
  };
  // Places the items within lines of `length`; the rectangles, in item order (empty for a gap
  // dropped at a line break), and the whole size.
  QSize arrange(int length, std::vector<QRect>* rects) const;
  QSize itemSize(const Item& item) const;
  void place();

  std::vector<Item> m_items;
  Qt::Orientation m_orientation = Qt::Horizontal;
  bool m_wrap = false;
};

}  // namespace platform::afx
