// The screen's logical resolution.
#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
// Answers the logical resolution from the first source that gives a positive number: the override
// held here, the primary screen of a running GUI application, then 96.
int Override = 0;
} // namespace

void SetPixelsPerInchOverride(int Value) { Override = Value > 0 ? Value : 0; }

int PixelsPerInch()
{
    if (Override > 0)
        return Override;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* screen = app->primaryScreen()) {
            int dpi = qRound(screen->logicalDotsPerInch());
            if (dpi > 0)
                return dpi;
        }
    }
    return 96;
}
