// RegisterObjectKinds: the one list of object kinds.
#include "objects/Objkinds.h"

#include "objects/barcode/Gbarcode.h"
#include "objects/shapes/Gimage.h"
#include "objects/shapes/Glines.h"
#include "objects/shapes/Glshapes.h"
#include "objects/shapes/Gsshape.h"
#include "objects/text/Gpclabel.h"
#include "objects/text/Gplabel.h"
#include "objects/text/Gpmlabel.h"
#include "objects/text/Gpslabel.h"

// Calls the registration function of each object kind in turn. Each function enters its own kind,
// as RegisterBarcodeLabel does with its class, property table and creator, so this list needs no
// details of them.
void RegisterObjectKinds()
{
    RegisterTextLabel();
    RegisterCounterLabel();
    RegisterMultiLineLabel();
    RegisterSymbolLabel();
    RegisterLabelShapes();
    RegisterLineShape();
    RegisterSuperShape();
    RegisterImage();
    RegisterBarcodeLabel();
}
