// The effect labels of the framed dialogs: their text casts a navy shadow,
// one pixel down and right, which keeps it readable over the dimmed map.
#pragma once

class QWidget;

namespace korvanne {

void CastNavyShadow(QWidget* label);

}  // namespace korvanne
