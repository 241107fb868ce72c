// TGetCounter: the "Counter" dialog with the texts around the number, its start and repeat.
#include "objects/text/Ggetctr.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/dialogbar.h"
#include "platform/whatsthis.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <limits>

namespace {

// Edits the text before and after a counter, its starting number and how many labels repeat each
// number. The constructor builds the controls with their limits, and EditCounterSettings then
// presets them, runs the dialog modally and reads them back after mrOk. The limits must be in
// place before the preset, since the controls cut or clamp what they are given. The dialog never
// sees the settings structure itself, so nothing reaches the caller until the values are read
// back.
class TGetCounter : public QDialog {
public:
    TGetCounter()
    {
        setObjectName("GetCounter");
        setWindowTitle("Counter");
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setFixedSize(300, 226);

        auto* before = new QLabel("Text  before", this);
        before->setObjectName("TextBeforeLabel");
        before->setGeometry(12, 10, 200, 16);
        TextBefore = new QLineEdit(this);
        TextBefore->setObjectName("TextBefore");
        TextBefore->setGeometry(12, 28, 276, 24);
        // A QLineEdit otherwise stops at 32767 characters and would cut a longer preset text,
        // which accepting the dialog would then store. The field for the text after the number is
        // opened up likewise.
        TextBefore->setMaxLength(std::numeric_limits<int>::max());

        auto* start = new QLabel("Starting Number", this);
        start->setObjectName("StartingNumberLabel");
        start->setGeometry(12, 62, 130, 16);
        StartingNumber = new QSpinBox(this);
        StartingNumber->setObjectName("StartingNumber");
        StartingNumber->setGeometry(12, 80, 130, 24);
        // No limits of its own: any 32-bit number.
        StartingNumber->setRange(
            std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        // Set after the range, as a spin box clamps its value to the limits in force at that
        // moment; the default limits are 0 to 99.
        StartingNumber->setValue(1);

        auto* repeat = new QLabel("Repeat number for #of  labels?", this);
        repeat->setObjectName("RepeatForLabel");
        // The caption is too long for one line of 130 pixels, so it wraps within a label 30 pixels
        // high.
        repeat->setWordWrap(true);
        repeat->setGeometry(158, 56, 130, 30);
        RepeatFor = new QSpinBox(this);
        RepeatFor->setObjectName("RepeatFor");
        RepeatFor->setGeometry(158, 88, 130, 24);
        RepeatFor->setRange(1, 999);
        RepeatFor->setValue(1);

        auto* after = new QLabel("Text after", this);
        after->setObjectName("TextAfterLabel");
        after->setGeometry(12, 118, 200, 16);
        TextAfter = new QLineEdit(this);
        TextAfter->setObjectName("TextAfter");
        TextAfter->setGeometry(12, 136, 276, 24);
        TextAfter->setMaxLength(std::numeric_limits<int>::max());

        // The bar fills the bottom of the dialog: 182 + 44 is its full height of 226.
        const TDialogBar bar = AddDialogBar(this, QRect(0, 182, 300, 44), GetCounterHelpContext);
        OKButton = bar.OKButton;
        Cancelbutton = bar.Cancelbutton;
        Helpbutton = bar.Helpbutton;
        connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

        auto* help = new TWhatsThisHelp(this);
        help->Add(Cancelbutton, "Click to cancel and return to the previous screen");
        help->Add(Helpbutton, "Click to bring up Windows Help for the program");
        help->Add(OKButton, "Click to accept and return to the previous screen");
        help->Add(
            RepeatFor, "Enter the number of labels to print before increasing the counter number");
        // Asking for help on the caption gives the text of the field it belongs to.
        help->AddSameAs(repeat, RepeatFor);
        help->Add(StartingNumber, "Enter the starting counter number here");
        help->AddSameAs(start, StartingNumber);
        help->Add(TextAfter,
            "Enter the text to print after the counter value.\r\n\r\n"
            "(be sure to include a space before the text if desired)");
        help->Add(TextBefore,
            "Enter the text to print before the counter value.\r\n\r\n"
            "(be sure to include a space after the text if desired)");
        help->AttachMouseHelpButton(bar.MouseHelpButton);
        help->SetOnMore([] { Application->HelpContext(GetCounterHelpContext); });

        CenterOverMainWindow(this);
        // Typing starts in the first text field when the dialog opens.
        TextBefore->setFocus();
    }

    QLineEdit* TextBefore = nullptr;
    QSpinBox* StartingNumber = nullptr;
    QSpinBox* RepeatFor = nullptr;
    QLineEdit* TextAfter = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
    QPushButton* Helpbutton = nullptr;
};

} // namespace

bool EditCounterSettings(TCounterSettings& Settings)
{
    TGetCounter dialog;
    // The spin box clamps to 1 .. 999, so a stored 0 shows as 1 and 1500 shows as 999. Accepting
    // then stores the clamped number even if the user never touched the field, while cancelling
    // keeps the original.
    dialog.RepeatFor->setValue(Settings.RepeatFor);
    dialog.StartingNumber->setValue(Settings.StartingNumber);
    // The settings hold ANSI text and Qt's fields hold Unicode, so both texts are converted here
    // and converted back on acceptance.
    dialog.TextBefore->setText(AnsiToQString(Settings.TextBefore));
    dialog.TextAfter->setText(AnsiToQString(Settings.TextAfter));
    if (Application->RunModal(dialog) != mrOk)
        return false;
    // Settings is first written here, after the result check, so a cancelled dialog leaves all
    // four members as they were.
    Settings.StartingNumber = dialog.StartingNumber->value();
    Settings.RepeatFor = dialog.RepeatFor->value();
    Settings.TextBefore = QStringToAnsi(dialog.TextBefore->text());
    Settings.TextAfter = QStringToAnsi(dialog.TextAfter->text());
    return true;
}
