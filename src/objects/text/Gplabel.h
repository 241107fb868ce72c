// TGPLabel: the plain text object of the text tool, with its text dialog and rotation menu.
#pragma once

#include "objects/text/Gpbasel.h"

// The text label the user places with the text tool; adds the "Text" and "Rotation" entries,
// growing the box to the text, and the text dialog right after placement.
class TGPLabel : public TGBaseLabel {
public:
    explicit TGPLabel(TComponent* AOwner);
    ~TGPLabel() override;

    // The font dialog, then FitToText whatever the answer.
    void ChooseFont() override;
    // The text dialog; on OK the caption takes its text and the box grows to it.
    virtual void EditText();
    // Run once by the panel right after placing a new text label.
    virtual void AfterPlaced();

    // The class's streamed properties (TGBaseLabel's; TGPLabel adds none).
    static const TPropertyTable& Properties();

protected:
    void BuildObjectMenu() override;
};

// Enters "TGPLabel" in the class registry and the text tool's creator (psLabel) in the
// design panel. Safe to call more than once; start-up calls it.
void RegisterTextLabel();
