// TGPLabel: text and rotation menu entries and registration for the text tool.
#include "objects/text/Gplabel.h"

#include "objects/text/Ggettext.h"

#include "platform/graphics.h"
#include "platform/menus.h"
#include "surface/Gmqpanel.h"

// Gives the base label a caption dialog, four fixed rotations and a box that follows its text. The
// panel creates the object through the registered kind and then runs AfterPlaced, which opens the
// same dialog as the "Text" menu entry. A cancelled dialog leaves a newly placed label with the
// caption it was created with.
TGPLabel::TGPLabel(TComponent* AOwner)
    : TGBaseLabel(AOwner)
{
}

TGPLabel::~TGPLabel() = default;

void TGPLabel::BuildObjectMenu()
{
    TGBaseLabel::BuildObjectMenu();
    AddMenuItem("-", nullptr);
    AddMenuItem("Text", [this] { EditText(); })->Tag = 1000;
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

void TGPLabel::ChooseFont()
{
    TGBaseLabel::ChooseFont();
    FitToText();
}

void TGPLabel::EditText()
{
    // The dialog edits a copy, so cancelling leaves the caption untouched.
    AnsiString text = Caption();
    if (!EditLabelText(text))
        return;
    SetCaption(text);
    FitToText();
    Invalidate();
}

void TGPLabel::AfterPlaced() { EditText(); }

const TPropertyTable& TGPLabel::Properties()
{
    // Built on the first call, from the base's table, and shared by later calls.
    static const TPropertyTable table
        = TPropertyBuilder<TGPLabel, TGBaseLabel>(TGBaseLabel::Properties()).Table();
    return table;
}

void RegisterTextLabel()
{
    TClassRegistry::Instance().RegisterClass<TGPLabel>("TGPLabel", TGPLabel::Properties());
    TObjectKind kind;
    kind.Create = [](TGMarquetelPanel& Panel, TComponent* Owner) -> TGGraphicControl* {
        auto* label = new TGPLabel(Owner);
        label->Loaded();
        label->SetCaption("<text>");
        // A new label starts in the panel's font, in place of the one its constructor left.
        label->Font()->Assign(*Panel.Font());
        return label;
    };
    kind.AfterPlaced = [](TGGraphicControl* Object) {
        // The hook gets the general type; an object of another class is passed over.
        if (auto* label = dynamic_cast<TGPLabel*>(Object))
            label->AfterPlaced();
    };
    TGMarquetelPanel::RegisterObjectKind(psLabel, std::move(kind));
}
