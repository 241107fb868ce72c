// The outline of a label: the panel draws it, the layout record stores it.
#pragma once

enum TLabelShapeType { lsRectangle = 0, lsRoundRect = 1, lsEllipse = 2 };
