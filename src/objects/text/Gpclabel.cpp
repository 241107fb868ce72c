// TGCounterLabel: counter text, restart and advance, the counter dialog and registration.
#include "objects/text/Gpclabel.h"

#include "objects/text/Ggetctr.h"

#include "platform/graphics.h"
#include "platform/menus.h"
#include "platform/published.h"
#include "surface/Gmqpanel.h"

#include <string>

// Shows a running number between two fixed texts and moves it on as labels are produced.
// CurrentNumber and RepeatCount hold the state of the run: FirstLabel sets them back to the start,
// and each NextLabel counts one label and raises the number when enough have been counted.
// CounterText joins the parts, and the result is stored as the base class's caption, which that
// class lays out, paints and prints. A run therefore begins with FirstLabel, followed by one
// NextLabel between labels.
TGCounterLabel::TGCounterLabel(TComponent* AOwner)
    : TGBaseLabel(AOwner)
{
}

TGCounterLabel::~TGCounterLabel() = default;

void TGCounterLabel::SetTextBefore(const AnsiString& Value)
{
    if (Value == FTextBefore)
        return;
    // The caption is not rebuilt here; the paint asked for below does that.
    FTextBefore = Value;
    Invalidate();
}

void TGCounterLabel::SetTextAfter(const AnsiString& Value)
{
    if (Value == FTextAfter)
        return;
    FTextAfter = Value;
    Invalidate();
}

void TGCounterLabel::SetStartingnumber(int32_t Value)
{
    if (Value == FStartingnumber)
        return;
    FStartingnumber = Value;
    // A new start also restarts the run, so a half-finished repeat is dropped.
    FirstLabel();
}

void TGCounterLabel::SetRepeatEach(int32_t Value)
{
    if (Value == FRepeatEach)
        return;
    FRepeatEach = Value;
    Invalidate();
}

AnsiString TGCounterLabel::CounterText() const
{
    // "No. ", 1000 and "/A" give "No. 1000/A".
    return FTextBefore + std::to_string(CurrentNumber) + FTextAfter;
}

void TGCounterLabel::BuildObjectMenu()
{
    TGBaseLabel::BuildObjectMenu();
    AddMenuItem("-", nullptr);
    AddMenuItem("Counter Settings", [this] { CounterSettings(); });
    AddMenuItem("-", nullptr);
    TMenuItem* rotation = AddMenuItem("Rotation", nullptr);
    AddMenuItem(
        "No Rotation", [this] { SetAngle(0); }, rotation);
    AddMenuItem(
        "90 Degrees", [this] { SetAngle(90); }, rotation);
    AddMenuItem(
        "180 Degrees", [this] { SetAngle(180); }, rotation);
    AddMenuItem(
        "270 Degrees", [this] { SetAngle(270); }, rotation);
}

void TGCounterLabel::FirstLabel()
{
    CurrentNumber = FStartingnumber;
    RepeatCount = 0;
    SetCaption(CounterText());
    Invalidate();
}

// With a start of 1000 and RepeatEach 3, the first two calls only count and the third moves on to
// 1001, so each number appears on three labels. With RepeatEach 0 the count moves away from its
// target at once, and the number in practice stands still.
void TGCounterLabel::NextLabel()
{
    RepeatCount = WrapAdd(RepeatCount, 1);
    if (RepeatCount != FRepeatEach)
        return;
    // One more than the largest number is the smallest, as in 32-bit arithmetic.
    CurrentNumber = WrapAdd(CurrentNumber, 1);
    RepeatCount = 0;
    // The caption is set here, not only by the paint: the print copy's panel is hidden and
    // paints nothing, and the next label prints Caption.
    SetCaption(CounterText());
    Repaint();
}

void TGCounterLabel::Paint()
{
    // Set before the base class paints, so that changed texts or numbers are drawn in this same
    // paint.
    SetCaption(CounterText());
    TGBaseLabel::Paint();
    // The next paint lays the (possibly longer) text out afresh.
    TGBaseLabel::BoundsChanged();
}

void TGCounterLabel::CounterSettings()
{
    TCounterSettings s;
    s.RepeatFor = FRepeatEach;
    s.StartingNumber = FStartingnumber;
    s.TextBefore = FTextBefore;
    s.TextAfter = FTextAfter;
    if (!EditCounterSettings(s))
        return;
    // Restarts the run only if the starting number was changed; otherwise the current number goes
    // on.
    SetStartingnumber(s.StartingNumber);
    SetRepeatEach(s.RepeatFor);
    SetTextBefore(s.TextBefore);
    SetTextAfter(s.TextAfter);
    // Needed because the two text setters leave the caption alone, and FitToText measures the
    // caption.
    SetCaption(CounterText());
    if (Angle() == 0) {
        // FitToText only ever widens, so the box is first made narrow to let it shrink to a
        // shorter text. Turned labels are left out, as FitToText does nothing for them.
        SetWidth(10);
        FitToText();
    }
    Invalidate();
    NotifyLabelChanged();
}

const TPropertyTable& TGCounterLabel::Properties()
{
    static const TPropertyTable table
        = TPropertyBuilder<TGCounterLabel, TGBaseLabel>(TGBaseLabel::Properties())
              .String("TextBefore", &TGCounterLabel::TextBefore, &TGCounterLabel::SetTextBefore)
              .String("TextAfter", &TGCounterLabel::TextAfter, &TGCounterLabel::SetTextAfter)
              .Integer("Startingnumber", &TGCounterLabel::Startingnumber,
                  &TGCounterLabel::SetStartingnumber)
              .Integer("RepeatEach", &TGCounterLabel::RepeatEach, &TGCounterLabel::SetRepeatEach)
              .Table();
    return table;
}

void RegisterCounterLabel()
{
    TClassRegistry::Instance().RegisterClass<TGCounterLabel>(
        "TGCounterLabel", TGCounterLabel::Properties());
    TObjectKind kind;
    kind.Create = [](TGMarquetelPanel& Panel, TComponent* Owner) -> TGGraphicControl* {
        auto* label = new TGCounterLabel(Owner);
        label->Loaded();
        label->SetStartingnumber(1000);
        label->SetTextBefore(AnsiString());
        label->SetTextAfter(AnsiString());
        // Replaces the font set by the base constructor with a copy of the panel's.
        label->Font()->Assign(*Panel.Font());
        return label;
    };
    // The settings dialog opens once the label is placed; cancelling it keeps the label with the
    // values given above.
    kind.AfterPlaced = [](TGGraphicControl* Object) {
        if (auto* label = dynamic_cast<TGCounterLabel*>(Object))
            label->CounterSettings();
    };
    TGMarquetelPanel::RegisterObjectKind(psCounterLabel, std::move(kind));
}
