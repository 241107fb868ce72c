// Loadtpl: the template picker TSelectTemplate, which offers the stocks of MQ2TPL.dat.
#pragma once

#include "platform/types.h"
#include "stock/Labellay.h"

constexpr int SelectTemplateHelpContext = 1048;
constexpr const char* TemplateFileName = "MQ2TPL.dat";

// The caller's current layout and the command the picker serves.
struct TTemplatePickerInput {
    AnsiString CurrentName;
    AnsiString CurrentPrinterType;
    AnsiString CurrentProductType;
    AnsiString CurrentPaperSize;
    // True for File > New (the groups keep their defaults), false for Change Label Layout.
    bool NewDesign = true;
};

// Shows TSelectTemplate ("Select Template") through the modal seam with the database of the
// program folder. On "Ok" Selected receives the chosen record (all 18 fields) and the result is
// true; Cancel leaves Selected alone. A damaged database shows one message naming the file and
// offers the stocks read before the damage.
bool SelectTemplate(const TTemplatePickerInput& Input, TLabelLayout& Selected);
