// The dialogs' common bottom bar and centring.
#include "platform/dialogbar.h"

#include "platform/application.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>

// Lays out a dialog's buttons in one frame and places a form over the main window. Qt's parent
// links run from dialog to frame to buttons, so the returned pointers own nothing and die with the
// dialog.
TDialogBar AddDialogBar(QDialog* Dialog, const QRect& Geometry, int HelpContext)
{
    TDialogBar bar;
    bar.Panel = new QFrame(Dialog);
    bar.Panel->setObjectName("Panel1");
    bar.Panel->setFrameShape(QFrame::StyledPanel);
    bar.Panel->setGeometry(Geometry);
    auto button = [&](const char* Caption, const char* Name, int Left) {
        auto* b = new QPushButton(Caption, bar.Panel);
        b->setObjectName(Name);
        b->setGeometry(Left, 8, 75, 28);
        return b;
    };
    bar.OKButton = button("Ok", "OKButton", 8);
    bar.OKButton->setDefault(true);
    bar.Cancelbutton = button("Cancel", "Cancelbutton", 88);
    bar.Helpbutton = button("Help", "Helpbutton", 168);
    bar.MouseHelpButton = new QToolButton(bar.Panel);
    bar.MouseHelpButton->setObjectName("MouseHelpButton");
    // Leaves 14 pixels free at the right: in a bar 300 wide the button starts at 258 and is 28
    // wide.
    bar.MouseHelpButton->setGeometry(Geometry.width() - 42, 8, 28, 28);
    QObject::connect(bar.Cancelbutton, &QPushButton::clicked, Dialog, &QDialog::reject);
    // HelpContext is captured by value, as the click comes after this function has returned.
    QObject::connect(bar.Helpbutton, &QPushButton::clicked, Dialog,
        Guard([HelpContext] { Application->HelpContext(HelpContext); }));
    return bar;
}

void CenterOverMainWindow(QWidget* Form)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(w)) {
            // A form 300 wide over a window 800 wide at x 100 lands at x 350.
            Form->move((w->width() - Form->width()) / 2 + w->x(),
                (w->height() - Form->height()) / 2 + w->y());
            return;
        }
    }
}
