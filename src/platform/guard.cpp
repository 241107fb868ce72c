// RunGuarded: the platform's default display of an error that ends a command.
#include "platform/guard.h"

#include "platform/application.h"

#include <exception>

bool RunGuarded(const std::function<void()>& Call)
{
    try {
        Call();
        return true;
    } catch (const std::exception& e) {
        Application->ShowMessageBox(e.what(), "Error", MB_OK | MB_ICONERROR);
    } catch (...) {
        Application->ShowMessageBox("Unknown error", "Error", MB_OK | MB_ICONERROR);
    }
    return false;
}
