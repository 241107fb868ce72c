// The bottom bar every dialog of the program has: Ok (default), Cancel, Help and what's-this.
#pragma once

#include <QRect>

class QDialog;
class QFrame;
class QPushButton;
class QToolButton;

struct TDialogBar {
    QFrame* Panel = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
    QPushButton* Helpbutton = nullptr;
    QToolButton* MouseHelpButton = nullptr;
};

// Builds the bar "Panel1" at Geometry (dialog coordinates); Cancel rejects the dialog and Help
// opens HelpContext. Ok is left to the dialog, which decides what accepting means.
TDialogBar AddDialogBar(QDialog* Dialog, const QRect& Geometry, int HelpContext);
