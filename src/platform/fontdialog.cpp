// The platform's font dialog (TFontDialogForm), run through the modal seam.
#include "platform/fontdialog.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/fontform.h"
#include "platform/graphics.h"

#include <algorithm>

bool ExecuteFontDialog(TFont& Font)
{
    QFont preset(AnsiToQString(Font.Name()));
    preset.setPointSize(std::clamp(Font.Size(), TFont::MinDialogSize, TFont::MaxDialogSize));
    preset.setBold(Font.Style().Contains(fsBold));
    preset.setItalic(Font.Style().Contains(fsItalic));
    preset.setUnderline(Font.Style().Contains(fsUnderline));
    preset.setStrikeOut(Font.Style().Contains(fsStrikeOut));

    TFontDialogForm dialog(preset);
    if (Application->RunModal(dialog) != mrOk)
        return false;

    // The name as the dialog shows it: an alias such as "Arial" is kept, not its stand-in.
    const QFont chosen = dialog.currentFont();
    TFontStyles style;
    if (chosen.bold())
        style.Include(fsBold);
    if (chosen.italic())
        style.Include(fsItalic);
    if (chosen.underline())
        style.Include(fsUnderline);
    if (chosen.strikeOut())
        style.Include(fsStrikeOut);
    if (!chosen.family().isEmpty())
        Font.SetName(QStringToAnsi(chosen.family()));
    if (TFont::IsDialogSize(chosen.pointSize()))
        Font.SetSize(chosen.pointSize());
    Font.SetStyle(style);
    return true;
}
