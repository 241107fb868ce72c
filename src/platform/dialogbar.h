// What every dialog of the program shares: the Ok/Cancel/Help/what's-this bar and centring.
#pragma once

#include <QRect>

class QDialog;
class QFrame;
class QPushButton;
class QToolButton;
class QWidget;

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

// Centres Form over the program's main window (its only QMainWindow), if there is one.
void CenterOverMainWindow(QWidget* Form);
