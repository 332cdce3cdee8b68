/*
 * Each slot keeps its PNG bytes beside the decoded bitmap, so a scale change can decode it again.
 * Mouse messages go through MouseStates, whose reaction repaints first and then fires the click.
 * Painting shows the slot that the button rules pick from the slots holding a picture.
 */
#include "ui/windows/picture_button.h"

#include <utility>

namespace board {

PictureButton::PictureButton(Cursor cursor, std::function<void()> click)
    : cursor_(::LoadCursorW(nullptr,
                            cursor == Cursor::Hand ? IDC_HAND : IDC_ARROW)),
      click_(std::move(click)) {}

void PictureButton::SetPicture(Slot slot, const ByteSeq& png) {
  pngs_[static_cast<int>(slot)] = png;
  // The picture is decoded for the scale_ known now; SetScale decodes it again for a later scale.
  pictures_[static_cast<int>(slot)] = DecodeBitmapPicture(png, scale_);
  RepaintNow();
}

void PictureButton::SetScale(const DisplayScale& scale) {
  scale_ = scale;
  for (std::size_t slot = 0; slot < pngs_.size(); ++slot) {
    // Slots that were never given bytes are skipped and keep the picture they already had.
    if (pngs_[slot].Size() != 0) {
      pictures_[slot] = DecodeBitmapPicture(pngs_[slot], scale_);
    }
  }
  RepaintNow();
}

LRESULT PictureButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // A mouse message that the rules know is used up here and never reaches the default handling.
  if (const auto reaction = mouse_.React(Hwnd(), message, wParam, lParam)) {
    Apply(*reaction);
    return 0;
  }
  LRESULT painted = 0;
  if (HandlePainting(message, painted)) return painted;
  switch (message) {
    case WM_SETCURSOR:
      ::SetCursor(cursor_);
      return TRUE;
  }
  return Default(message, wParam, lParam);
}

// The click comes last: its handler may end the program.
void PictureButton::Apply(PictureButtonStates::Reaction reaction) {
  if (reaction.repaint) RepaintNow();
  if (reaction.click && click_) click_();
}

void PictureButton::RepaintNow() {
  // Before the window exists there is nothing to repaint; Paint draws the stored pictures once it
  // does.
  if (Hwnd() == nullptr) return;
  ::InvalidateRect(Hwnd(), nullptr, FALSE);
  ::UpdateWindow(Hwnd());
}

void PictureButton::Paint(HDC dc) {
  RECT area;
  ::GetClientRect(Hwnd(), &area);
  ::FillRect(dc, &area, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  std::array<bool, PictureButtonStates::kSlotCount> filled = {};
  for (std::size_t slot = 0; slot < filled.size(); ++slot) {
    filled[slot] = !pictures_[slot].IsEmpty();
  }
  const Slot shown = mouse_.States().ShownSlot(filled);
  DrawBitmapPicture(dc, pictures_[static_cast<int>(shown)], 0, 0);
}

}  // namespace board
