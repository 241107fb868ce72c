// The screen's logical resolution.
#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>

int PixelsPerInch()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* screen = app->primaryScreen()) {
            int dpi = qRound(screen->logicalDotsPerInch());
            if (dpi > 0)
                return dpi;
        }
    }
    return 96;
}
