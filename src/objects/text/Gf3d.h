// The 3D effects dialog of a text label: shadow and highlight directions, depths and colours,
// the text colour, and a live sample.
#pragma once

class TGBaseLabel;

// Help context of the dialog's "Help" button.
constexpr int Font3DEffectsHelpContext = 40008;

// Shows TGFont3DEffects (through Application's modal seam) for Target. On "Ok" the target's
// font and its six 3D properties take the sample's values and the result is true; on "Cancel"
// the target is not touched.
bool Edit3DEffects(TGBaseLabel* Target);
