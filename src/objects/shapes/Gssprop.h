// The "Super Shape Properties" dialog of a super shape.
#pragma once

class TSuperShape;

// Help context of the dialog's "Help" button.
constexpr int SuperShapePropertiesHelpContext = 40011;

// Shows TSuperShapeProperties (through Application's modal seam) on a live sample that starts
// as a copy of Shape; on "Ok" the sample's properties, its texture and the last texture file go
// back to Shape and the result is true. Cancel leaves Shape alone. Reports no change itself.
bool EditSuperShapeProperties(TSuperShape& Shape);
