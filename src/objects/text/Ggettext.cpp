// TGetLabelText: the "Text" dialog with one edit field for a text label's caption.
#include "objects/text/Ggettext.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/dialogbar.h"
#include "platform/whatsthis.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>

#include <limits>

namespace {

// Edits one line of label text and warns before characters are lost in the conversion to the
// stored encoding. EditLabelText presets the field and runs the dialog modally; the OK button goes
// through OKButtonClick, which closes the dialog only if the text converts fully or the user
// agrees to the loss. The caller's text is replaced after that, from the field's content.
class TGetLabelText : public QDialog {
public:
    TGetLabelText()
    {
        setObjectName("GetLabelText");
        setWindowTitle("Text");
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setFixedSize(342, 160);

        auto* prompt = new QLabel("Enter Text", this);
        prompt->setObjectName("Label1");
        prompt->setGeometry(10, 16, 321, 16);
        LabelText = new QLineEdit(this);
        LabelText->setObjectName("LabelText");
        LabelText->setGeometry(10, 36, 321, 24);
        // Lifts QLineEdit's default limit of 32767 characters, which would cut a longer label text
        // when it is preset.
        LabelText->setMaxLength(std::numeric_limits<int>::max());

        const TDialogBar bar = AddDialogBar(this, QRect(0, 116, 342, 44), GetLabelTextHelpContext);
        OKButton = bar.OKButton;
        Cancelbutton = bar.Cancelbutton;
        Helpbutton = bar.Helpbutton;
        // Connected to the check rather than directly to accept(), so that the dialog can stay
        // open.
        connect(OKButton, &QPushButton::clicked, this, Guard([this] { OKButtonClick(); }));

        auto* help = new TWhatsThisHelp(this);
        help->Add(Cancelbutton, "Click to cancel and return to the previous screen");
        help->Add(Helpbutton, "Click to bring up Windows Help for the program");
        help->Add(LabelText, "Enter the text you wish displayed here");
        help->Add(OKButton, "Click to accept and return to the previous screen");
        help->AttachMouseHelpButton(bar.MouseHelpButton);
        help->SetOnMore([] { Application->HelpContext(GetLabelTextHelpContext); });

        CenterOverMainWindow(this);
        LabelText->setFocus();
    }

    // Labels store Windows-1252 text: characters outside it would silently become "?", so the
    // user is told first and may go back to the text.
    void OKButtonClick()
    {
        bool lossy = false;
        // A trial conversion: its result is dropped and just the flag is used. The text itself is
        // converted again in EditLabelText.
        QStringToAnsi(LabelText->text(), &lossy);
        // The message box appears only for a lossy text. An answer other than IDOK returns to the
        // field with the text still as typed.
        if (lossy
            && Application->ShowMessageBox(
                   LostCharactersMessage, "Text", MB_OKCANCEL | MB_ICONWARNING)
                != IDOK) {
            LabelText->setFocus();
            return;
        }
        accept();
    }

    QLineEdit* LabelText = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
    QPushButton* Helpbutton = nullptr;
};

} // namespace

bool EditLabelText(AnsiString& Text)
{
    TGetLabelText dialog;
    dialog.LabelText->setText(AnsiToQString(Text));
    if (Application->RunModal(dialog) != mrOk)
        return false;
    // Characters without a Windows-1252 code become "?" here, after OKButtonClick has asked about
    // them.
    Text = QStringToAnsi(dialog.LabelText->text());
    return true;
}
