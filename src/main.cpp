// Program start: splash window, main window, message loop.
#include "app/Main.h"
#include "app/Mqfiles.h"
#include "app/Mqlayout.h"
#include "app/Mqprint.h"
#include "app/Splash.h"
#include "objects/Objkinds.h"
#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/fonts.h"
#include "platform/widgetdefaults.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // At most one argument: a design to open instead of the most recent one.
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 2) {
        std::fputs("usage: marquetel [DESIGN.mq]\n", stderr);
        return 2;
    }
    Application->SetTitle("Marquetel II");
    InitPlatformFonts();
    InstallWidgetDefaults();
    BusyCursor();

    // The main window frees the splash at the end of its first activation.
    auto* splash = new TSplashform;
    splash->move(
        (Screen->Width() - splash->width()) / 2, (Screen->Height() - splash->height()) / 2);
    splash->show();
    Application->ProcessMessages();

    // Commands of other units must be in place before the window enables its menus.
    InstallFileCommands();
    InstallLayoutCommands();
    InstallPrintCommands();
    // Object kinds a design may hold.
    RegisterObjectKinds();
    TMQMainScreen main;
    main.SetSplash(splash);
    if (args.size() == 2)
        main.SetStartFile(QStringToAnsi(QFileInfo(args[1]).absoluteFilePath()));
    NormalCursor();
    main.show();
    return app.exec();
}
