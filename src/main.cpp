// Program start: splash window, main window, message loop.
#include "app/Main.h"
#include "app/Mqfiles.h"
#include "app/Splash.h"
#include "objects/shapes/Glines.h"
#include "objects/shapes/Glshapes.h"
#include "objects/shapes/Gsshape.h"
#include "objects/text/Gplabel.h"
#include "platform/application.h"
#include "platform/fonts.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InitPlatformFonts();
    BusyCursor();

    // The main window frees the splash at the end of its first activation.
    auto* splash = new TSplashform;
    splash->move(
        (Screen->Width() - splash->width()) / 2, (Screen->Height() - splash->height()) / 2);
    splash->show();
    Application->ProcessMessages();

    // Commands of other units must be in place before the window enables its menus.
    InstallFileCommands();
    // Object kinds a design may hold (their units are not otherwise linked in).
    RegisterTextLabel();
    RegisterLabelShapes();
    RegisterLineShape();
    RegisterSuperShape();
    TMQMainScreen main;
    main.SetSplash(splash);
    NormalCursor();
    main.show();
    return app.exec();
}
