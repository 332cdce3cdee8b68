#pragma once

#include <QColor>
#include <QWidget>
#include <vector>

namespace board {

// Pages stacked in one area of one colour with no tab strip and no border;
// only the current page is shown. Something outside switches pages (the page
// headers are separate buttons).
class PageContainer : public QWidget {
 public:
  PageContainer(QWidget* parent, QColor background);

  // A new empty page covering the whole area, owned by the container.
  QWidget* AddPage(const QString& caption);
  int PageCount() const { return static_cast<int>(pages_.size()); }

  // index is clamped to the pages that exist.
  void SetCurrentPage(int index);
  int CurrentPage() const { return current_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::vector<QWidget*> pages_;
  int current_ = 0;
};

}  // namespace board
