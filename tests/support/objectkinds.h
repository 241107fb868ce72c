// Keeps the design panel's object kinds as they were when the guard was made: a test may
// replace or remove kinds, and the next test finds every kind registered at start-up again.
#pragma once

#include "surface/Gmqpanel.h"

#include <map>

class TObjectKindsGuard {
public:
    TObjectKindsGuard()
    {
        for (int s = psPointing; s <= psSuperShape; ++s)
            if (const TObjectKind* kind = TGMarquetelPanel::ObjectKind(TLPanelState(s)))
                FSaved[TLPanelState(s)] = *kind;
    }
    ~TObjectKindsGuard()
    {
        for (int s = psPointing; s <= psSuperShape; ++s) {
            auto it = FSaved.find(TLPanelState(s));
            TGMarquetelPanel::RegisterObjectKind(
                TLPanelState(s), it == FSaved.end() ? TObjectKind() : it->second);
        }
    }
    TObjectKindsGuard(const TObjectKindsGuard&) = delete;
    TObjectKindsGuard& operator=(const TObjectKindsGuard&) = delete;

private:
    std::map<TLPanelState, TObjectKind> FSaved;
};
