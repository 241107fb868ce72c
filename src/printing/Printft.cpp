// Printft: the printer fine-tuning dialog.
#include "printing/Printft.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/dialogbar.h"
#include "platform/whatsthis.h"
#include "stock/Prefs.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <array>
#include <cstdlib>

namespace {

// Lets the user shift printing in steps of 1/32 inch and hands the result to the process-wide
// nudges. TPrintFineTune loads the four globals into its Nudges array; the spinner handlers and
// "Default" change that array alone, and ShowValues() turns it into text through NudgeText().
// OKButtonClick() writes the array back before it accepts the dialog, so a dialog left without it
// drops the changes. One index ties a group together in Nudges, Values, Spinners and the
// constructor's table: 0 top margin, 1 left margin, 2 vertical spacing, 3 horizontal spacing.
constexpr int MinNudge = -8;
// Both ends can be reached: the spinner handlers stop at -8 and at 8, which is a quarter inch
// either way.
constexpr int MaxNudge = 8;

// One up/down pair; its object name is the spinner's, the halves are "UpButton"/"DownButton".
struct TSpinner {
    QWidget* Box = nullptr;
    QToolButton* Up = nullptr;
    QToolButton* Down = nullptr;
};

class TPrintFineTune : public QDialog {
public:
    explicit TPrintFineTune(QWidget* Parent)
        : QDialog(Parent)
    {
        setObjectName(QStringLiteral("PrintFineTune"));
        setWindowTitle(QStringLiteral("Printer Fine-Tuning"));
        // CustomizeWindowHint drops the default title bar buttons, so the bar shows the title
        // without a close box.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setFixedSize(470, 358);

        const QString creeps = QStringLiteral("\"creeps\"");
        struct TGroupText {
            const char* Caption;
            const char* ValueName;
            const char* SpinnerName;
            QString Explanation;
        };
        // The row order is the index used by every array of the dialog; FormCreate() and
        // OKButtonClick() map the same order to the globals, so a reordered row must be moved
        // there too.
        const std::array<TGroupText, 4> groups = { {
            { "Top Margin nudge", "lTopMarginNudge", "TopMarginSpinner",
                QStringLiteral("Increase or decrease to adjust where vertical printing starts. ") },
            { "Left Margin nudge", "LLeftMarginNudge", "LeftMarginSpinner",
                QStringLiteral(
                    "Increase or decrease to adjust where horizontal printing starts. ") },
            { "Vertical Spacing", "LVerticalSpacing", "VerticalSpacingSpinner",
                QStringLiteral("Increase or decrease to adjust vertical spacing between labels.( "
                               "You may need to adjust this if printing ")
                    + creeps + QStringLiteral(" between the top and bottom labels.)") },
            { "Horizontal Spacing", "LHorizontalSpacing", "HorizontalSpacingSpinner",
                QStringLiteral(
                    "Increase or decrease to adjust horizontal spacing between labels ") },
        } };
        for (size_t i = 0; i < groups.size(); ++i) {
            // Two columns and two rows: index 0 lands at (8, 8), 1 at (238, 8), 2 at (8, 156) and
            // 3 at (238, 156).
            const int left = 8 + static_cast<int>(i % 2) * 230;
            const int top = 8 + static_cast<int>(i / 2) * 148;
            auto* box = new QGroupBox(QString::fromLatin1(groups[i].Caption), this);
            box->setGeometry(left, top, 222, 140);
            Values[i] = new QLabel(box);
            Values[i]->setObjectName(QString::fromLatin1(groups[i].ValueName));
            Values[i]->setGeometry(10, 22, 170, 20);
            TSpinner& s = Spinners[i];
            s.Box = new QWidget(box);
            s.Box->setObjectName(QString::fromLatin1(groups[i].SpinnerName));
            s.Box->setGeometry(190, 18, 20, 32);
            s.Up = new QToolButton(s.Box);
            s.Up->setObjectName(QStringLiteral("UpButton"));
            s.Up->setArrowType(Qt::UpArrow);
            s.Up->setGeometry(0, 0, 20, 16);
            s.Down = new QToolButton(s.Box);
            s.Down->setObjectName(QStringLiteral("DownButton"));
            s.Down->setArrowType(Qt::DownArrow);
            s.Down->setGeometry(0, 16, 20, 16);
            // The index is captured by value because the loop variable is gone by the time a
            // button is clicked.
            connect(s.Up, &QToolButton::clicked, this,
                [this, i] { Guarded([&] { SpinnerUpClick(i); }); });
            connect(s.Down, &QToolButton::clicked, this,
                [this, i] { Guarded([&] { SpinnerDownClick(i); }); });
            auto* text = new QLabel(groups[i].Explanation, box);
            text->setWordWrap(true);
            text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            text->setGeometry(10, 50, 202, 86);
        }

        // The bar takes the bottom 52 pixels of the fixed height: 306 + 52 = 358.
        const TDialogBar bar = AddDialogBar(this, QRect(0, 306, 470, 52), PrintFineTuneHelpContext);
        OKButton = bar.OKButton;
        Cancelbutton = bar.Cancelbutton;
        Helpbutton = bar.Helpbutton;
        DefaultButton = new QPushButton(QStringLiteral("Default"), bar.Panel);
        DefaultButton->setObjectName(QStringLiteral("DefaultButton"));
        DefaultButton->setGeometry(248, 8, 75, 28);
        // Push buttons in a QDialog are auto-default; without this, Enter would press Cancel
        // whenever it has the focus.
        Cancelbutton->setAutoDefault(false);
        connect(OKButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { OKButtonClick(); }); });
        connect(DefaultButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { DefaultButtonClick(); }); });

        auto* help = new TWhatsThisHelp(this);
        help->Add(Cancelbutton, "Click to cancel and return to the previous screen");
        help->Add(DefaultButton, "Click here to return all values to their defaults");
        help->Add(Helpbutton, "Click to bring up Windows Help for the program");
        // The help texts are not added in index order, so the spinner index decides which group a
        // text belongs to.
        help->Add(
            Spinners[3].Box, "Increase or decrease to adjust horizontal spacing between labels");
        help->Add(
            Spinners[1].Box, "Increase or decrease to adjust where horizontal printing starts. ");
        help->Add(OKButton, "Click to accept changes and return to the previous screen");
        help->Add(
            Spinners[0].Box, "Increase or decrease to adjust where vertical printing starts. ");
        help->Add(Spinners[2].Box,
            QStringLiteral("Increase or decrease to adjust vertical spacing between labels.\r\n\r\n"
                           "NOTE: You may need to adjust this if printing ")
                + creeps + QStringLiteral(" between the top and bottom labels."));
        help->AttachMouseHelpButton(bar.MouseHelpButton);
        help->SetOnMore([] { Application->HelpContext(PrintFineTuneHelpContext); });

        // The nudges have to be loaded before the first ShowValues(), which would otherwise show
        // four times "None" from the zeroed array.
        FormCreate();
        ShowValues();
        CenterOverMainWindow(this);
    }

    // Takes the working copy; the order of the globals here must match OKButtonClick().
    void FormCreate()
    {
        Nudges = { TopMarginNudge, LeftMarginNudge, VerticalSpacing, HorizontalSpacing };
    }

    // Rewrites all four labels from Nudges, so a handler changes the number first and then calls
    // this.
    void ShowValues()
    {
        for (size_t i = 0; i < Values.size(); ++i)
            Values[i]->setText(AnsiToQString(NudgeText(Nudges[i])));
    }

    // The down half moves the labels down or apart, the up half up or closer.
    void SpinnerDownClick(size_t Index)
    {
        // At 8 the click changes nothing; 7 still goes to 8.
        if (Nudges[Index] < MaxNudge)
            ++Nudges[Index];
        ShowValues();
    }

    void SpinnerUpClick(size_t Index)
    {
        // The mirror of the test in SpinnerDownClick(): -7 may still go to -8, and -8 stays.
        if (Nudges[Index] >= MinNudge + 1)
            --Nudges[Index];
        ShowValues();
    }

    // Resets the working copy only, so Cancel after "Default" still keeps the old nudges.
    void DefaultButtonClick()
    {
        Nudges = { 0, 0, 0, 0 };
        ShowValues();
    }

    void OKButtonClick()
    {
        // The globals are set before accept() ends the modal run, so they are current when
        // RunPrinterFineTuning() returns true.
        TopMarginNudge = Nudges[0];
        LeftMarginNudge = Nudges[1];
        VerticalSpacing = Nudges[2];
        HorizontalSpacing = Nudges[3];
        accept();
    }

    // Working copy in 1/32 inch, negative for a decrease.
    std::array<int32_t, 4> Nudges {};
    std::array<QLabel*, 4> Values {};
    std::array<TSpinner, 4> Spinners {};
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
    QPushButton* Helpbutton = nullptr;
    QPushButton* DefaultButton = nullptr;

protected:
    void showEvent(QShowEvent* Event) override
    {
        QDialog::showEvent(Event);
        ShowValues();
    }
};

} // namespace

// The sign picks the wording and the amount is printed without it; the fraction is not reduced, so
// 8 gives "Increase by 8/32"" and not a quarter inch.
AnsiString NudgeText(int Value)
{
    if (Value == 0)
        return "None";
    const AnsiString amount = std::to_string(std::abs(Value)) + "/32\"";
    return (Value < 0 ? "Decrease by " : "Increase by ") + amount;
}

bool RunPrinterFineTuning(QWidget* Parent)
{
    // The constructor has already read the globals and filled the labels, and the OK handler
    // stores the result, so nothing is copied here.
    TPrintFineTune dialog(Parent);
    return Application->RunModal(dialog) == mrOk;
}
