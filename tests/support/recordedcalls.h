// Look-ups into the calls a page recorder kept, shared by the object and printing tests.
#pragma once

#include "platform/pagerecorder.h"

#include <vector>

// Pointers into Calls: a temporary list of calls would leave them dangling.
std::vector<const TReportCall*> Of(std::vector<TReportCall>&&, TReportOp) = delete;
inline std::vector<const TReportCall*> Of(const std::vector<TReportCall>& Calls, TReportOp Op)
{
    std::vector<const TReportCall*> out;
    for (const TReportCall& c : Calls)
        if (c.Op == Op)
            out.push_back(&c);
    return out;
}

// The font in force at each text output.
inline std::vector<TReportFont> TextFonts(const std::vector<TReportCall>& Calls)
{
    std::vector<TReportFont> out;
    TReportFont f;
    for (const TReportCall& c : Calls) {
        if (c.Op == TReportOp::SetFont)
            f = c.Font;
        if (c.Op == TReportOp::TextRect)
            out.push_back(f);
    }
    return out;
}
