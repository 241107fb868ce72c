// The default modal seam, message box, beep and popup menu on Qt's widgets.
#include "platform/widgetdefaults.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/menus.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

// Connects the Application object to Qt's widgets through callbacks. InstallWidgetDefaults hands
// them over; from then on a message box request reaches ShowRealMessageBox, and a dialog runs with
// exec() before ModalResultOf translates its result. The box function holds labels, roles and
// return codes in one table and creates its buttons in the same order, so the index of the clicked
// button finds the code to return.
int ShowRealMessageBox(const AnsiString& Text, const AnsiString& Caption, int Flags)
{
    QMessageBox box;
    box.setText(AnsiToQString(Text));
    box.setWindowTitle(AnsiToQString(Caption));
    // The icon and the button set sit in separate four-bit groups of Flags, so each switch masks
    // out its own group and ignores the other.
    switch (Flags & 0xF0) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct Choice {
        const char* Label;
        QMessageBox::ButtonRole Role;
        int Code;
    };
    std::vector<Choice> choices;
    switch (Flags & 0x0F) {
    case MB_OKCANCEL:
        choices = { { "OK", QMessageBox::AcceptRole, IDOK },
            { "Cancel", QMessageBox::RejectRole, IDCANCEL } };
        break;
    case MB_ABORTRETRYIGNORE:
        choices = { { "&Abort", QMessageBox::RejectRole, IDABORT },
            { "&Retry", QMessageBox::AcceptRole, IDRETRY },
            { "&Ignore", QMessageBox::AcceptRole, IDIGNORE } };
        break;
    case MB_YESNOCANCEL:
        choices = { { "&Yes", QMessageBox::YesRole, IDYES }, { "&No", QMessageBox::NoRole, IDNO },
            { "Cancel", QMessageBox::RejectRole, IDCANCEL } };
        break;
    case MB_YESNO:
        choices = { { "&Yes", QMessageBox::YesRole, IDYES }, { "&No", QMessageBox::NoRole, IDNO } };
        break;
    case MB_RETRYCANCEL:
        choices = { { "&Retry", QMessageBox::AcceptRole, IDRETRY },
            { "Cancel", QMessageBox::RejectRole, IDCANCEL } };
        break;
    default:
        choices = { { "OK", QMessageBox::AcceptRole, IDOK } };
        break;
    }
    std::vector<QPushButton*> buttons;
    for (const Choice& c : choices)
        buttons.push_back(box.addButton(QString::fromLatin1(c.Label), c.Role));
    size_t def = (Flags & MB_DEFBUTTON3) ? 2 : (Flags & MB_DEFBUTTON2) ? 1 : 0;
    // The index is clamped because a caller may ask for a third button that the set lacks:
    // MB_YESNO with MB_DEFBUTTON3 gives def 2 and two buttons, so index 1, No, becomes the
    // default.
    box.setDefaultButton(buttons[std::min(def, buttons.size() - 1)]);
    // Escape answers Cancel when there is one, OK for a lone OK, nothing for Yes/No.
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].Code == IDCANCEL || (choices.size() == 1))
            box.setEscapeButton(buttons[i]);
    box.exec();
    for (size_t i = 0; i < choices.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return choices[i].Code;
    // Closed another way: the escape answer, as the original box does.
    for (const Choice& c : choices)
        if (c.Code == IDCANCEL)
            return IDCANCEL;
    return choices.front().Code == IDOK ? IDOK : IDNO;
}

} // namespace

// Qt's Accepted and Rejected are mapped to mrOk and mrCancel. A dialog that closed with another
// code through done() gets that code back unchanged, so dialogs can return further modal results
// of their own.
int ModalResultOf(const QDialog& Dialog)
{
    int r = Dialog.result();
    if (r == QDialog::Accepted)
        return mrOk;
    if (r == QDialog::Rejected)
        return mrCancel;
    return r;
}

void InstallWidgetDefaults()
{
    Application->SetDefaultHandlers(
        [](QDialog& Dialog) {
            Dialog.exec();
            return ModalResultOf(Dialog);
        },
        ShowRealMessageBox, [] { QApplication::beep(); });
    TPopupMenu::SetDefaultPopupHandler(ShowPopupMenu);
}
