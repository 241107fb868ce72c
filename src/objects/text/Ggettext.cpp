// TGetLabelText: the "Text" dialog with one edit field for a text label's caption.
#include "objects/text/Ggettext.h"

#include "platform/ansi.h"
#include "platform/application.h"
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

// The main window is the program's only QMainWindow; dialogs sit centred over it.
void CenterOverMainWindow(QWidget* Form)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(w)) {
            Form->move((w->width() - Form->width()) / 2 + w->x(),
                (w->height() - Form->height()) / 2 + w->y());
            return;
        }
    }
}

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
        LabelText->setMaxLength(std::numeric_limits<int>::max());

        auto* bottom = new QFrame(this);
        bottom->setObjectName("Panel1");
        bottom->setFrameShape(QFrame::StyledPanel);
        bottom->setGeometry(0, 116, 342, 44);
        OKButton = new QPushButton("Ok", bottom);
        OKButton->setObjectName("OKButton");
        OKButton->setGeometry(8, 8, 75, 28);
        OKButton->setDefault(true);
        Cancelbutton = new QPushButton("Cancel", bottom);
        Cancelbutton->setObjectName("Cancelbutton");
        Cancelbutton->setGeometry(88, 8, 75, 28);
        Helpbutton = new QPushButton("Help", bottom);
        Helpbutton->setObjectName("Helpbutton");
        Helpbutton->setGeometry(168, 8, 75, 28);
        auto* mouseHelp = new QToolButton(bottom);
        mouseHelp->setObjectName("MouseHelpButton");
        mouseHelp->setGeometry(300, 8, 28, 28);

        connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
        connect(Cancelbutton, &QPushButton::clicked, this, &QDialog::reject);
        connect(Helpbutton, &QPushButton::clicked, this,
            [] { Application->HelpContext(GetLabelTextHelpContext); });

        auto* help = new TWhatsThisHelp(this);
        help->Add(Cancelbutton, "Click to cancel and return to the previous screen");
        help->Add(Helpbutton, "Click to bring up Windows Help for the program");
        help->Add(LabelText, "Enter the text you wish displayed here");
        help->Add(OKButton, "Click to accept and return to the previous screen");
        help->AttachMouseHelpButton(mouseHelp);
        help->SetOnMore([] { Application->HelpContext(GetLabelTextHelpContext); });

        CenterOverMainWindow(this);
        LabelText->setFocus();
    }

    // Labels store Windows-1252 text: characters outside it would silently become "?", so the
    // user is told first and may go back to the text.
    void OKButtonClick()
    {
        bool lossy = false;
        QStringToAnsi(LabelText->text(), &lossy);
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
    Text = QStringToAnsi(dialog.LabelText->text());
    return true;
}
