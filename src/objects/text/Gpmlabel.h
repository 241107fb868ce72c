// TGMultiLineLabel: the multi-line text object of the multi-line text tool.
#pragma once

#include "objects/text/Gpmbasel.h"

// Adds the line editor ("Text") and the "Word Wrap" command to the multi-line base.
class TGMultiLineLabel : public TGMultiLineBaseLabel {
public:
    explicit TGMultiLineLabel(TComponent* AOwner);
    ~TGMultiLineLabel() override;

    // The editor; on OK the lines are taken and wrapped again.
    void EditLines();

    // The class's streamed properties (TGMultiLineBaseLabel's; it adds none).
    static const TPropertyTable& Properties();

    // The "Word Wrap" entry, ticked while WordWrap is on; reaching it builds the menu.
    TObjectMenuItem WordWrapItem { ObjectMenu };

protected:
    void BuildObjectMenu() override;
};

// Enters "TGMultiLineLabel" in the class registry and the multi-line text tool
// (psMultiLineLabel) in the design panel. Safe to call more than once; start-up calls it.
void RegisterMultiLineLabel();
