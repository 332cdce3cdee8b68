#pragma once

#include <QFont>

#include "ui/form.h"

namespace board {

// The form's font as Qt takes it, with its family replaced by the one that
// serves it here: "微软雅黑" by WenQuanYi Micro Hei, "宋体" by AR PL UMing CN.
QFont QtFont(const Font& font);

}  // namespace board
