/*
 * Pages are child widgets sized to the whole container and kept in pages_ in the order they were
 * added. Only the page at current_ is shown, and resizing the container resizes every page.
 */
#include "ui/qt/page_container.h"

#include <QPalette>
#include <algorithm>

namespace board {

PageContainer::PageContainer(QWidget* parent, QColor background)
    : QWidget(parent) {
  QPalette filled = palette();
  filled.setColor(QPalette::Window, background);
  setPalette(filled);
  setAutoFillBackground(true);
}

QWidget* PageContainer::AddPage(const QString& caption) {
  auto* page = new QWidget(this);  // owned by the container
  page->setObjectName(caption);
  page->setGeometry(rect());
  // A page starts visible only if its index equals current_; with current_ at 0, only the first
  // page added shows.
  page->setVisible(static_cast<int>(pages_.size()) == current_);
  pages_.push_back(page);
  return page;
}

void PageContainer::resizeEvent(QResizeEvent* /*event*/) {
  for (QWidget* page : pages_) page->setGeometry(rect());
}

void PageContainer::SetCurrentPage(int index) {
  // With no pages, nothing changes and current_ keeps its value.
  if (pages_.empty()) return;
  current_ = std::clamp(index, 0, PageCount() - 1);
  // Hide before showing so the two pages are never visible together.
  for (int i = 0; i < PageCount(); ++i) {
    if (i != current_) pages_[static_cast<std::size_t>(i)]->hide();
  }
  pages_[static_cast<std::size_t>(current_)]->show();
}

}  // namespace board
