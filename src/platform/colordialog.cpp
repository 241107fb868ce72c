// The platform's colour dialog on QColorDialog, run through the modal seam.
#include "platform/colordialog.h"

#include "platform/application.h"
#include "platform/graphics.h"

#include <QColorDialog>

bool ExecuteColorDialog(TColor& Color)
{
    QColorDialog dialog(ToQColor(Color));
    dialog.setObjectName("ColorDialog");
    if (Application->RunModal(dialog) != mrOk)
        return false;
    Color = FromQColor(dialog.currentColor());
    return true;
}
