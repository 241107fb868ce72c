// The dialogs' common bottom bar.
#include "platform/dialogbar.h"

#include "platform/application.h"

#include <QDialog>
#include <QFrame>
#include <QPushButton>
#include <QToolButton>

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
    bar.MouseHelpButton->setGeometry(Geometry.width() - 42, 8, 28, 28);
    QObject::connect(bar.Cancelbutton, &QPushButton::clicked, Dialog, &QDialog::reject);
    QObject::connect(bar.Helpbutton, &QPushButton::clicked, Dialog,
        [HelpContext] { Application->HelpContext(HelpContext); });
    return bar;
}
