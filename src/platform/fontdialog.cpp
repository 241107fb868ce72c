// The platform's font dialog on QFontDialog, run through the modal seam.
#include "platform/fontdialog.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/graphics.h"

#include <QFontDialog>

#include <algorithm>

bool ExecuteFontDialog(TFont& Font)
{
    QFont preset(AnsiToQString(Font.Name()));
    preset.setPointSize(std::max(Font.Size(), 1));
    preset.setBold(Font.Style().Contains(fsBold));
    preset.setItalic(Font.Style().Contains(fsItalic));
    preset.setUnderline(Font.Style().Contains(fsUnderline));
    preset.setStrikeOut(Font.Style().Contains(fsStrikeOut));

    QFontDialog dialog(preset);
    dialog.setObjectName("FontDialog");
    // A name the machine only has an alias for (Arial) shows as the font that stands in for it;
    // unless the user picks another family, the font keeps the name it had.
    const QString shownFamily = dialog.currentFont().family();
    if (Application->RunModal(dialog) != mrOk)
        return false;

    QFont chosen = dialog.currentFont();
    TFontStyles style;
    if (chosen.bold())
        style.Include(fsBold);
    if (chosen.italic())
        style.Include(fsItalic);
    if (chosen.underline())
        style.Include(fsUnderline);
    if (chosen.strikeOut())
        style.Include(fsStrikeOut);
    if (chosen.family() != shownFamily)
        Font.SetName(QStringToAnsi(chosen.family()));
    if (chosen.pointSize() > 0)
        Font.SetSize(chosen.pointSize());
    Font.SetStyle(style);
    return true;
}
