// Splash: shared message, centring, help, cursor and printer routines; the splash/About window.
#include "app/Splash.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/helpviewer.h"
#include "platform/printers.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

// Holds the routines that the windows share and the splash window. The main window registers
// itself here, and CenterOverMainForm reads it back; the QPointer turns null when that widget is
// destroyed, so no dangling pointer is left. Messages all pass through ShowMessageBox, which
// Confirm, Inform and the printer checks build on. Help requests go to the application object,
// which calls the handler set by InstallHelpWindow.
QPointer<QWidget> TheMainForm;

// The original passes null-terminated buffers of 255 characters.
constexpr size_t MessageLimit = 255;

// The height is in pixels, like the fixed positions and sizes of the splash window that uses these
// fonts.
QFont ArialOfHeight(int PixelHeight, bool Bold = false, bool Italic = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(PixelHeight);
    f.setBold(Bold);
    f.setItalic(Italic);
    return f;
}

QLabel* MakeLabel(
    QWidget* Parent, const char* Name, const QString& Caption, const QFont& Font, int X, int Y)
{
    auto* label = new QLabel(Caption, Parent);
    label->setObjectName(QLatin1String(Name));
    label->setFont(Font);
    // The size is taken after the font is set, since it depends on the font. The parent widget
    // owns the label and deletes it.
    label->adjustSize();
    label->move(X, Y);
    return label;
}

} // namespace

int ShowMessageBox(const AnsiString& Text, const AnsiString& Caption, int Flags)
{
    return Application->ShowMessageBox(
        Text.substr(0, MessageLimit), Caption.substr(0, MessageLimit), Flags);
}

bool Confirm(const AnsiString& Text, const AnsiString& Caption)
{
    return ShowMessageBox(Text, Caption, MB_YESNO + MB_ICONQUESTION) == IDYES;
}

void Inform(const AnsiString& Text)
{
    ShowMessageBox(Text, "Information", MB_OK + MB_ICONINFORMATION);
}

void SetMainForm(QWidget* Form) { TheMainForm = Form; }

QWidget* MainForm() { return TheMainForm.data(); }

void CenterOverMainForm(QWidget* Form)
{
    QWidget* main = MainForm();
    if (!Form || !main)
        return;
    // Half the difference in size is added to the main window's position: a form 334 wide over a
    // main window 800 wide at x 100 goes to (800 - 334) / 2 + 100 = 333. A form larger than the
    // main window starts to the left of it or above it.
    Form->move((main->width() - Form->width()) / 2 + main->x(),
        (main->height() - Form->height()) / 2 + main->y());
}

void ShowHelpContext(int Context) { Application->HelpContext(Context); }

void ShowHelpContents() { Application->HelpContents(); }

void InstallHelpWindow()
{
    // The help file is read at each request, so a later change of it takes effect. Any command
    // other than HELP_CONTEXT opens the index.
    Application->SetHelpHandler([](int Command, int Context) {
        const QString folder = AnsiToQString(Application->HelpFile());
        if (Command == HELP_CONTEXT)
            ShowHelpTopic(folder, Context);
        else
            ShowHelpIndex(folder);
    });
}

void BusyCursor() { Screen->SetCursor(crHourGlass); }

void NormalCursor() { Screen->SetCursor(crDefault); }

bool HasDefaultPrinter()
{
    PrinterProvider& provider = Printers();
    // The provider is asked again, as the original reloads the current printer once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const AnsiString name = provider.DefaultPrinterName();
        // An empty name uses up one of the two attempts, as does a name that is not in the
        // provider's list.
        if (name.empty())
            continue;
        const std::vector<AnsiString> names = provider.PrinterNames();
        if (std::find(names.begin(), names.end(), name) != names.end())
            return true;
    }
    return false;
}

// The empty list is tested first, so a system without printers gets that message alone and not the
// one about the default printer too.
bool CheckPrinters()
{
    if (Printers().PrinterNames().empty()) {
        Inform("There are no installed printers.\r\nUnable to perform printer related operations");
        return false;
    }
    if (!HasDefaultPrinter()) {
        Inform("There is no default printer selected.\r\n"
               "Unable to perform printer related operations");
        return false;
    }
    return true;
}

// Builds the window at fixed pixel positions. The OK button starts hidden, so whoever wants the
// About box has to show it; FormCreate runs last because it needs Label32 to exist.
TSplashform::TSplashform(QWidget* Parent)
    : QDialog(Parent)
{
    setObjectName(QStringLiteral("Splashform"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFont(ArialOfHeight(11));
    setFixedSize(334, 226);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 334, 226);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);

    Label2 = new QLabel(QStringLiteral("Marquetel"), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(ArialOfHeight(16, true));
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2->setGeometry(33, 21, 268, 22);

    Label4 = MakeLabel(Panel1, "Label4", QStringLiteral("Version 2.0"), ArialOfHeight(13), 114, 63);
    Label32 = MakeLabel(Panel1, "Label32", QStringLiteral("32-bit version for Windows 95"),
        ArialOfHeight(13, false, true), 79, 97);
    Label32->setVisible(false);

    Okbutton = new QPushButton(QStringLiteral("OK"), Panel1);
    Okbutton->setObjectName(QStringLiteral("Okbutton"));
    Okbutton->setGeometry(192, 171, 85, 33);
    // As the dialog's default button it also answers the Enter key once it is visible.
    Okbutton->setDefault(true);
    Okbutton->setVisible(false);
    connect(Okbutton, &QPushButton::clicked, this, Guard([this] { OKbuttonClick(); }));

    FormCreate();
}

void TSplashform::FormCreate() { Label32->setVisible(true); }

void TSplashform::OKbuttonClick()
{
    // The button's modal result is OK.
    done(QDialog::Accepted);
}
