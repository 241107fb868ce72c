// Tests of the counter label: the numbers of a print run through the label loop, the counter
// text, the counter dialog and its effect on the box, the property table and the counter tool.
#include "objectfixture.h"

#include "objects/text/Ggetctr.h"
#include "objects/text/Gpclabel.h"

#include "platform/graphics.h"
#include "platform/registry.h"
#include "platform/stream.h"
#include "platform/whatsthis.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <limits>

namespace {

// Checks how a counter label numbers a print run and how its settings reach it. Tests add a label,
// print through PrintRun or step it with NextLabel, and compare the printed texts, the caption and
// the public CurrentNumber. CurrentNumber holds the number to show next, and RepeatCount goes back
// to zero on a restart. Settings arrive through setters, the dialog, stored properties or the
// panel's counter tool; AnswerDialog must be called before whatever opens the dialog, since it
// installs the handler that answers it.
class CounterLabel : public ObjectPanelTest {
protected:
    TGCounterLabel* AddCounter(int32_t Start = 1, int32_t Repeat = 1)
    {
        auto* c = Add<TGCounterLabel>();
        c->SetStartingnumber(Start);
        c->SetRepeatEach(Repeat);
        return c;
    }

    // Answers the counter dialog: Edit may change its controls; the values it was preset with
    // are kept in Preset.
    void AnswerDialog(std::function<void(QDialog&)> Edit, int Result = mrOk)
    {
        // Edit and Result are captured by value because the handler runs after AnswerDialog has
        // returned. The presets are read before Edit runs, so they show what the label gave the
        // dialog and not what the test typed. The handler stays until another one replaces it.
        Application->SetModalHandler([this, Edit, Result](QDialog& D) {
            Preset.StartingNumber = D.findChild<QSpinBox*>("StartingNumber")->value();
            Preset.RepeatFor = D.findChild<QSpinBox*>("RepeatFor")->value();
            Preset.TextBefore = D.findChild<QLineEdit*>("TextBefore")->text().toStdString();
            Preset.TextAfter = D.findChild<QLineEdit*>("TextAfter")->text().toStdString();
            if (Edit)
                Edit(D);
            return Result;
        });
    }

    // Holds the presets of the latest dialog opened through AnswerDialog; each opening overwrites
    // them.
    TCounterSettings Preset;
};

std::vector<AnsiString> Numbers(std::initializer_list<int> Values)
{
    std::vector<AnsiString> out;
    for (int v : Values)
        out.push_back(std::to_string(v));
    return out;
}

TEST_F(CounterLabel, RepeatOnePrintsOneTwoThreeAndShowsTheNextNumberAfterwards)
{
    TGCounterLabel* c = AddCounter(1, 1);
    // The empty list of positions means that all five are printed. The number advances after each
    // label, so 6 is waiting when the run ends.
    EXPECT_EQ(PrintRun({ c }, 5, {}), Numbers({ 1, 2, 3, 4, 5 }));
    EXPECT_EQ(c->CurrentNumber, 6);
    PaintNow();
    EXPECT_EQ(c->Caption(), "6");
}

TEST_F(CounterLabel, RepeatThreeOverSevenLabelsGivesThreeThreeOne)
{
    TGCounterLabel* c = AddCounter(1, 3);
    EXPECT_EQ(PrintRun({ c }, 7, {}), Numbers({ 1, 1, 1, 2, 2, 2, 3 }));
}

TEST_F(CounterLabel, PositionsNotSelectedUseNoNumbers)
{
    TGCounterLabel* c = AddCounter(1000, 1);
    // Positions count from 0. Positions 1 and 3 are skipped without using up a number, so the
    // three printed labels are numbered without gaps.
    EXPECT_EQ(PrintRun({ c }, 5, { 0, 2, 4 }), Numbers({ 1000, 1001, 1002 }));
    // Each printed position lies at its own origin, one inch apart.
    auto texts = Of(Recorder->Stream().Pages.at(0).Calls, TReportOp::TextRect);
    ASSERT_EQ(texts.size(), 3u);
    // The first two printed texts belong to positions 0 and 2, so they lie two steps of one inch
    // apart.
    EXPECT_DOUBLE_EQ(texts[1]->Y1 - texts[0]->Y1, 2.0);
}

TEST_F(CounterLabel, EveryRunStartsAtTheStartingNumber)
{
    TGCounterLabel* c = AddCounter(1000, 2);
    // A preview, then the print: both start again.
    EXPECT_EQ(PrintRun({ c }, 5, {}), Numbers({ 1000, 1000, 1001, 1001, 1002 }));
    // The first run stops after one of the two labels numbered 1002. A full pair of 1000 here
    // shows that the repeat count starts again along with the number.
    EXPECT_EQ(PrintRun({ c }, 3, {}), Numbers({ 1000, 1000, 1001 }));
}

TEST_F(CounterLabel, CounterTextJoinsTheTextsAndTheNumber)
{
    TGCounterLabel* c = AddCounter(1000);
    EXPECT_EQ(c->CounterText(), "1000");
    c->SetTextBefore("No. ");
    c->SetTextAfter("-A");
    EXPECT_EQ(c->CounterText(), "No. 1000-A");
    // The caption follows at the next paint and is what prints.
    PaintNow();
    EXPECT_EQ(c->Caption(), "No. 1000-A");
    EXPECT_EQ(PrintRun({ c }, 2, {}), (std::vector<AnsiString> { "No. 1000-A", "No. 1001-A" }));
}

TEST_F(CounterLabel, NegativeNumbersPrintWithAMinusSign)
{
    TGCounterLabel* c = AddCounter(-2);
    EXPECT_EQ(PrintRun({ c }, 4, {}), Numbers({ -2, -1, 0, 1 }));
}

TEST_F(CounterLabel, OneMoreThanTheLargestNumberIsTheSmallest)
{
    TGCounterLabel* c = AddCounter(std::numeric_limits<int32_t>::max());
    // Signed overflow is undefined in C++, so the step past the largest value must be computed in
    // a way that wraps by definition. After the smallest number is printed too, the next one is
    // -2147483647.
    EXPECT_EQ(PrintRun({ c }, 2, {}), (std::vector<AnsiString> { "2147483647", "-2147483648" }));
    EXPECT_EQ(c->CurrentNumber, -2147483647);
}

TEST_F(CounterLabel, RepeatEachZeroOrLessNeverAdvances)
{
    // Each pass adds a label of its own and prints just that one. The streamed value tells which
    // repeat failed.
    for (int32_t repeat : { 0, -3 }) {
        TGCounterLabel* c = AddCounter(5, repeat);
        EXPECT_EQ(PrintRun({ c }, 3, {}), Numbers({ 5, 5, 5 })) << repeat;
    }
}

TEST_F(CounterLabel, SettersRestartOnlyForANewStartingNumber)
{
    TGCounterLabel* c = AddCounter(10, 1);
    c->NextLabel();
    c->NextLabel();
    EXPECT_EQ(c->CurrentNumber, 12);
    c->SetRepeatEach(4);
    c->SetTextBefore("#");
    EXPECT_EQ(c->CurrentNumber, 12);
    // The counter has gone from 10 to 12 by now. Setting the same start again must not throw that
    // progress away, which matters when the dialog hands back unchanged values.
    c->SetStartingnumber(10); // unchanged: no restart
    EXPECT_EQ(c->CurrentNumber, 12);
    c->SetStartingnumber(50);
    EXPECT_EQ(c->CurrentNumber, 50);
    EXPECT_EQ(c->RepeatCount, 0);
    // There is no PaintNow before this check: a new starting number brings the caption up to date
    // by itself, including the text set earlier.
    EXPECT_EQ(c->Caption(), "#50");
}

TEST_F(CounterLabel, NextLabelShowsTheNewNumberAtOnce)
{
    TGCounterLabel* c = AddCounter(8, 1);
    c->SetTransparent(false);
    c->SetBackColor(clWhite);
    PaintNow();
    // Takes a separate copy of the label's area, because NextLabel paints into the same store and
    // the old pixels are needed for the comparison.
    const QImage before = Panel->Store()->copy(c->Left(), c->Top(), c->Width(), c->Height());
    c->NextLabel();
    // Painted by NextLabel itself, without a paint of the panel.
    EXPECT_EQ(c->Caption(), "9");
    EXPECT_NE(Panel->Store()->copy(c->Left(), c->Top(), c->Width(), c->Height()), before);
}

TEST_F(CounterLabel, MenuAddsCounterSettingsAndRotation)
{
    TGCounterLabel* c = AddCounter();
    std::vector<AnsiString> menu = MenuCaptions(c);
    // Only the last eleven entries are compared; the ones before them are left out so that this
    // test doesn't depend on them.
    std::vector<AnsiString> own(menu.end() - 11, menu.end());
    EXPECT_EQ(own,
        (std::vector<AnsiString> { "-", "Font", "3D Effects", "Alignment", "-", "Background Color",
            "Transparent", "-", "Counter Settings", "-", "Rotation" }));
    Click(c, "90 Degrees");
    EXPECT_EQ(c->Angle(), 90);
}

TEST_F(CounterLabel, DialogIsPresetAndTakesItsValuesOnOk)
{
    TGCounterLabel* c = AddCounter(1000, 1);
    c->SetTextBefore("A");
    c->NextLabel();
    c->NextLabel();
    // Only the repeat changes: the sequence goes on where it was.
    AnswerDialog([](QDialog& D) { D.findChild<QSpinBox*>("RepeatFor")->setValue(3); });
    // Clears the changes counted while the label was set up, so the check below sees only those
    // made through the dialog.
    Changes = 0;
    Click(c, "Counter Settings");
    EXPECT_EQ(Preset.StartingNumber, 1000);
    EXPECT_EQ(Preset.RepeatFor, 1);
    EXPECT_EQ(Preset.TextBefore, "A");
    EXPECT_EQ(c->RepeatEach(), 3);
    // The dialog hands back the starting number 1000 as it was, so the two steps already taken are
    // kept: 1000 + 2 = 1002.
    EXPECT_EQ(c->CurrentNumber, 1002);
    EXPECT_GE(Changes, 1);

    // A new starting number restarts; the texts are taken.
    AnswerDialog([](QDialog& D) {
        D.findChild<QSpinBox*>("StartingNumber")->setValue(-40);
        D.findChild<QLineEdit*>("TextBefore")->setText("No. ");
        D.findChild<QLineEdit*>("TextAfter")->setText("-A");
    });
    Click(c, "Counter Settings");
    EXPECT_EQ(c->Startingnumber(), -40);
    EXPECT_EQ(c->CurrentNumber, -40);
    EXPECT_EQ(c->Caption(), "No. -40-A");

    // Cancel takes nothing.
    AnswerDialog([](QDialog& D) { D.findChild<QSpinBox*>("RepeatFor")->setValue(9); }, mrCancel);
    // Edit did set the field to 9, but the result is mrCancel, so the label keeps the 3 from the
    // first dialog.
    Click(c, "Counter Settings");
    EXPECT_EQ(c->RepeatEach(), 3);
}

TEST_F(CounterLabel, DialogFitsAnUnrotatedBoxToItsTextAndKeepsARotatedOne)
{
    TGCounterLabel* c = AddCounter(1000);
    // Much wider than the text needs, so that fitting the box has to make it narrower.
    c->SetWidth(300);
    PaintNow();
    AnswerDialog([](QDialog& D) { D.findChild<QLineEdit*>("TextBefore")->setText("No. "); });
    Click(c, "Counter Settings");
    TCanvas probe(4, 4);
    probe.SetFont(c->Font());
    // As wide as the text needs (the text label's fit), narrower than before.
    EXPECT_EQ(c->Width(), c->TextRect.Left + probe.TextWidth("No. 1000     "));

    TGCounterLabel* r = AddCounter(1000);
    // The angle is set before the dialog opens. The text then grows by "-B", yet the box must stay
    // as it was.
    r->SetAngle(90);
    PaintNow();
    const TRect box = r->BoundsRect();
    AnswerDialog([](QDialog& D) { D.findChild<QLineEdit*>("TextAfter")->setText("-B"); });
    Click(r, "Counter Settings");
    EXPECT_EQ(r->BoundsRect(), box);
}

TEST_F(CounterLabel, DialogControlsLimitsAndHelpTexts)
{
    TGCounterLabel* c = AddCounter();
    std::vector<std::pair<QString, QString>> texts;
    QString caption;
    int repeatMin = 0, repeatMax = 0, startMin = 0, startMax = 0;
    // The handler returns a dialog result, so it collects most values in locals and the checks
    // follow after it closes.
    Application->SetModalHandler([&](QDialog& D) {
        caption = D.windowTitle();
        auto* repeat = D.findChild<QSpinBox*>("RepeatFor");
        auto* start = D.findChild<QSpinBox*>("StartingNumber");
        repeatMin = repeat->minimum();
        repeatMax = repeat->maximum();
        startMin = start->minimum();
        startMax = start->maximum();
        auto* help = D.findChild<TWhatsThisHelp*>();
        for (const char* name : { "RepeatFor", "RepeatForLabel", "StartingNumber",
                 "StartingNumberLabel", "TextBefore", "TextAfter", "OKButton" })
            texts.emplace_back(name, help->Text(D.findChild<QWidget*>(name)));
        EXPECT_EQ(D.findChild<QLabel*>("TextBeforeLabel")->text(), "Text  before");
        EXPECT_EQ(D.findChild<QLabel*>("RepeatForLabel")->text(), "Repeat number for #of  labels?");
        return mrCancel;
    });
    Click(c, "Counter Settings");
    EXPECT_EQ(caption, "Counter");
    // The dialog can't produce a repeat of zero or less, although SetRepeatEach accepts such
    // values and the counter then stands still.
    EXPECT_EQ(repeatMin, 1);
    EXPECT_EQ(repeatMax, 999);
    EXPECT_EQ(startMin, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(startMax, std::numeric_limits<int32_t>::max());
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[0].second,
        "Enter the number of labels to print before increasing the counter number");
    EXPECT_EQ(texts[1].second, texts[0].second);
    EXPECT_EQ(texts[2].second, "Enter the starting counter number here");
    EXPECT_EQ(texts[3].second, texts[2].second);
    EXPECT_EQ(texts[4].second,
        "Enter the text to print before the counter value.\r\n\r\n"
        "(be sure to include a space after the text if desired)");
    EXPECT_EQ(texts[5].second,
        "Enter the text to print after the counter value.\r\n\r\n"
        "(be sure to include a space before the text if desired)");
    EXPECT_EQ(texts[6].second, "Click to accept and return to the previous screen");
}

TEST_F(CounterLabel, HelpButtonOpensContext40006)
{
    int context = 0;
    Application->SetHelpHandler([&](int, int Context) { context = Context; });
    AnswerDialog([](QDialog& D) { D.findChild<QPushButton*>("Helpbutton")->click(); }, mrCancel);
    TGCounterLabel* c = AddCounter();
    Click(c, "Counter Settings");
    // The help handler refers to the local variable context, so it is removed before the test
    // ends.
    Application->SetHelpHandler(nullptr);
    EXPECT_EQ(context, 40006);
}

TEST_F(CounterLabel, PropertiesFollowTheTextLabelsAndNumbersAreAlwaysWritten)
{
    std::vector<AnsiString> names;
    for (const TPropertyInfo* p : TGCounterLabel::Properties().All())
        names.push_back(p->Name);
    // The properties come in a fixed order with the counter's own four at the end, after the last
    // two of the text label.
    std::vector<AnsiString> tail(names.end() - 6, names.end());
    EXPECT_EQ(tail,
        (std::vector<AnsiString> { "Transparent", "BackColor", "TextBefore", "TextAfter",
            "Startingnumber", "RepeatEach" }));

    TGCounterLabel* c = AddCounter(1, 1);
    std::vector<uint8_t> bytes;
    {
        TValueWriter w(bytes);
        WriteProperties(w, *c, TGCounterLabel::Properties());
        // The end marker is what lets the reading loop below stop through EndOfList.
        w.WriteListEnd();
    }
    std::vector<AnsiString> written;
    TValueReader r(bytes);
    while (!r.EndOfList()) {
        written.push_back(r.ReadStr());
        // Names and values alternate in the data, so the value has to be passed over before the
        // next name can be read.
        r.SkipValue();
    }
    std::vector<AnsiString> last(written.end() - 2, written.end());
    EXPECT_EQ(last, (std::vector<AnsiString> { "Startingnumber", "RepeatEach" }));
}

TEST_F(CounterLabel, ReadingAStoredStartRestartsAtIt)
{
    const TComponentClass* cls = TClassRegistry::Instance().FindClass("TGCounterLabel");
    ASSERT_NE(cls, nullptr);
    TGCounterLabel* c = AddCounter(77, 5);
    c->SetTextBefore("No. ");
    c->SetTextAfter("-A");
    std::vector<uint8_t> bytes;
    {
        TValueWriter w(bytes);
        WriteProperties(w, *c, *cls->Properties);
        w.WriteListEnd();
    }
    // Created without an owner, so the unique_ptr alone is responsible for deleting it.
    std::unique_ptr<TComponent> copy(cls->Create(nullptr));
    auto* read = dynamic_cast<TGCounterLabel*>(copy.get());
    ASSERT_NE(read, nullptr);
    TValueReader r(bytes);
    while (!r.EndOfList()) {
        AnsiString name = r.ReadStr();
        ReadProperty(r, *read, *cls->Properties, name);
    }
    EXPECT_EQ(read->Startingnumber(), 77);
    EXPECT_EQ(read->RepeatEach(), 5);
    // The current number isn't among the label's last stored properties; it follows from reading
    // the starting number, as it does when the setter is called.
    EXPECT_EQ(read->CurrentNumber, 77);
    EXPECT_EQ(read->CounterText(), "No. 77-A");
}

TEST_F(CounterLabel, CounterToolStartsAtOneThousandAndOpensTheDialog)
{
    TFont panelFont;
    panelFont.SetName("Times New Roman");
    panelFont.SetSize(14);
    Panel->SetFont(&panelFont);
    // Has to be in place before CreateObject, which opens the counter dialog as part of making the
    // label.
    AnswerDialog([](QDialog& D) { D.findChild<QLineEdit*>("TextBefore")->setText("No. "); });
    Panel->SetPanelState(psCounterLabel);
    // A rectangle without width or height, as a plain click would give. The label still appears,
    // with its left edge at 30.
    Panel->CreateObject(TRect(30, 40, 30, 40));
    Panel->SetPanelState(psPointing);
    ASSERT_EQ(Panel->ObjectCount(), 1);
    auto* c = dynamic_cast<TGCounterLabel*>(Panel->Objects(0));
    ASSERT_NE(c, nullptr);
    // The dialog was preset with 1000 and an empty text before Edit ran, so 1000 comes from the
    // tool and "No. " from the answer.
    EXPECT_EQ(Preset.StartingNumber, 1000);
    EXPECT_EQ(Preset.TextBefore, "");
    EXPECT_EQ(c->Caption(), "No. 1000");
    EXPECT_EQ(c->Font()->Name(), "Times New Roman");
    EXPECT_EQ(c->Left(), 30);
}

} // namespace
