#pragma once

#include <QWidget>

#include "ui/form.h"

namespace board {

// The Qt widget of one control of the form, made a child of parent (for a
// page, parent is its PageContainer), with its name, place, text, font,
// look, state and pictures; a Tab stop takes the focus by Tab and by click.
// Null for the server, which has no surface. Clicks are bound by the caller.
QWidget* MakeControl(const FormControl& control, QWidget& parent, bool tabStop);

}  // namespace board
