// Splash: the routines every window shares (messages, centring, help, cursor, printers) and the
// splash/About window.
#pragma once

#include "platform/application.h"
#include "platform/types.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// The application's modal message box; Text and Caption are cut to 255 characters each.
int ShowMessageBox(const AnsiString& Text, const AnsiString& Caption, int Flags);
// Yes/No with the question icon; true only for Yes.
bool Confirm(const AnsiString& Text, const AnsiString& Caption);
// OK box captioned "Information".
void Inform(const AnsiString& Text);

// The window CenterOverMainForm centres over; the main window registers itself.
void SetMainForm(QWidget* Form);
QWidget* MainForm();
// Places Form's top-left so that it sits centred over the main window (nothing without one).
void CenterOverMainForm(QWidget* Form);

// Help goes through the application's help routing; InstallHelpWindow makes it open the
// program's help window on the help folder named by the application's help file.
void ShowHelpContext(int Context);
void ShowHelpContents();
void InstallHelpWindow();

void BusyCursor();
void NormalCursor();

// True when the printer provider names a default printer that it lists.
bool HasDefaultPrinter();
// One information message when there is no printer or no default printer; false then.
bool CheckPrinters();

// The borderless window shown while the program starts; with its OK button shown it is the
// About box.
class TSplashform : public QDialog {
    Q_OBJECT
public:
    explicit TSplashform(QWidget* Parent = nullptr);

    void FormCreate();
    void OKbuttonClick();

    QFrame* Panel1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label32 = nullptr;
    QPushButton* Okbutton = nullptr;
};
