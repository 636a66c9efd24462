#pragma once
// The pictures of the tool buttons, drawn to look like the components they add.
#include "scheme/components/comptypes.h"

#include <QIcon>

// 31 x 31 pictures of each kind in its default look.
QIcon ToolIcon(TComptype kind);
// The arrow of the Select tool.
QIcon SelectToolIcon();
// A plotted curve on two axes, for Simulate.
QIcon SimulateIcon();
