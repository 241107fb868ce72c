// TGMultiLineLabel: the text editor and word-wrap entries, and registration for the tool.
#include "objects/text/Gpmlabel.h"

#include "objects/text/Gmlted.h"

#include "platform/graphics.h"
#include "platform/menus.h"
#include "surface/Gmqpanel.h"

// Lets the user edit the base's lines and switch wrapping on and off from the menu. An accepted
// edit replaces the lines, wraps them and only then reports the change, so the display lines are
// current when the notification goes out. Placing a new label opens the same editor and then fits
// the box.
TGMultiLineLabel::TGMultiLineLabel(TComponent* AOwner)
    : TGMultiLineBaseLabel(AOwner)
{
}

TGMultiLineLabel::~TGMultiLineLabel() = default;

void TGMultiLineLabel::BuildObjectMenu()
{
    TGMultiLineBaseLabel::BuildObjectMenu();
    AddMenuItem("-", nullptr);
    AddMenuItem("Text", [this] { EditLines(); });
    WordWrapItem = AddMenuItem("Word Wrap", [this] {
        SetWordWrap(!WordWrap());
        WordWrapItem->SetChecked(WordWrap());
    });
    // The handler above runs only on a click, so a label that already wraps gets its tick here.
    WordWrapItem->SetChecked(WordWrap());
}

void TGMultiLineLabel::EditLines()
{
    // A copy, so a cancelled editor changes nothing.
    std::vector<AnsiString> lines = Items();
    if (!EditMultiLineText(lines, *Font()))
        return;
    SetItems(lines);
    Invalidate();
    // SetItems does not wrap; without this step the label would go on showing the earlier lines.
    if (WordWrap())
        Rewrap();
    NotifyLabelChanged();
}

const TPropertyTable& TGMultiLineLabel::Properties()
{
    static const TPropertyTable table = TPropertyBuilder<TGMultiLineLabel, TGMultiLineBaseLabel>(
        TGMultiLineBaseLabel::Properties())
                                            .Table();
    return table;
}

void RegisterMultiLineLabel()
{
    TClassRegistry::Instance().RegisterClass<TGMultiLineLabel>(
        "TGMultiLineLabel", TGMultiLineLabel::Properties());
    TObjectKind kind;
    kind.Create = [](TGMarquetelPanel& Panel, TComponent* Owner) -> TGGraphicControl* {
        auto* label = new TGMultiLineLabel(Owner);
        label->Loaded();
        label->Font()->Assign(*Panel.Font());
        return label;
    };
    kind.AfterPlaced = [](TGGraphicControl* Object) {
        if (auto* label = dynamic_cast<TGMultiLineLabel*>(Object)) {
            label->EditLines();
            // Runs after a cancelled editor as well, since EditLines does not report the answer.
            label->FitBoxToLines();
        }
    };
    TGMarquetelPanel::RegisterObjectKind(psMultiLineLabel, std::move(kind));
}
