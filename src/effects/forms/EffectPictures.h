#pragma once
// The pictures of the thirty light-effect buttons (24 x 24), drawn in code: arrows that show which
// way each effect moves the picture.
#include <QPixmap>

namespace ledshow {

QPixmap lightEffectPicture(int effect);

}  // namespace ledshow
