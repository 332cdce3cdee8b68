#pragma once

#include <QString>

#include "ui/form.h"

namespace board {

// The looks of the form's controls as Qt style sheets, from their colours
// and borders.
QString OneLineEditStyle(const FormControl& control);
QString MultiLineEditStyle(const FormControl& control);
QString LabelStyle(const FormControl& control);
QString PushButtonStyle(const FormControl& control);

}  // namespace board
