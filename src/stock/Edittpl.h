// Edittpl: the user-defined layout dialog TUserEditLabelLayout, in inches or millimetres.
#pragma once

#include "platform/types.h"

#include <stdexcept>

constexpr int UserEditLabelLayoutHelpContext = 1050;

// The values the dialog edits; measures always in inches, whatever unit it shows.
struct TUserLayoutValues {
    Single LabelHeight = 0;
    Single LabelWidth = 0;
    int32_t NumberAcross = 1;
    int32_t NumberDown = 1;
    Single TopMargin = 0;
    Single LeftMargin = 0;
    Single HorizontalPitch = 0;
    Single VerticalPitch = 0;
    Single PageWidth = 0;
    Single PageHeight = 0;
    AnsiString PaperSize;
    AnsiString LabelShape;
};

// A rule of the dialog's validation that the typed layout breaks; carries the user's message.
class EValid : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Shows TUserEditLabelLayout through the modal seam with Caption, filled from Values. On "Ok"
// with a layout that passes the validation, Values receives it and the result is true; Cancel
// leaves Values alone.
bool EditUserDefinedLayout(TUserLayoutValues& Values, const AnsiString& Caption);
