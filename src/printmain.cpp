// marquetel-print: prints or exports a design from the command line, without a window.
#include "objects/Objkinds.h"
#include "platform/application.h"
#include "platform/fonts.h"
#include "printing/Cmdprint.h"

#include <QApplication>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // No window is ever shown, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Application->SetTitle("Marquetel II");
    // Nobody is there to answer a question: it is reported and taken as answered.
    Application->SetMessageBoxHandler([](const AnsiString& Text, const AnsiString&, int) {
        std::cerr << PrintCommandName << ": " << Text << std::endl;
        return IDOK;
    });
    Application->SetModalHandler([](QDialog&) { return mrCancel; });
    InitPlatformFonts();
    RegisterObjectKinds();
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return RunPrintCommand(args, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << PrintCommandName << ": " << e.what() << std::endl;
    } catch (...) {
        std::cerr << PrintCommandName << ": the print job failed" << std::endl;
    }
    return PrintExitOutput;
}
