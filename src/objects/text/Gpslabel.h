// TGSymbolLabel: one character of a symbol font, in a box that always hugs it.
#pragma once

#include "objects/text/Gpbasel.h"

// A text label whose caption is a single character (code 32 .. 255) chosen in the symbol
// selector; every change of bounds sets the box back to 1.1 times the character's extent.
class TGSymbolLabel : public TGBaseLabel {
public:
    explicit TGSymbolLabel(TComponent* AOwner);
    ~TGSymbolLabel() override;

    void BoundsChanged() override;
    // The panel's font command leaves symbols alone.
    void ApplyFont(const TFont* AFont) override;
    // The glyph's size at 100 %, then the label's fit.
    void FitBaseSize(int& Width, int& Height) override;
    // The symbol selector; on OK the label takes its font and character.
    void ChooseSymbol();

    // The class's streamed properties (TGBaseLabel's; it adds none).
    static const TPropertyTable& Properties();

protected:
    void BuildObjectMenu() override;
};

// Enters "TGSymbolLabel" in the class registry and the symbol tool (psSymbolLabel) in the
// design panel. Safe to call more than once; start-up calls it.
void RegisterSymbolLabel();
