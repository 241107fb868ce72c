// Reading a design's bytes as Open does, and painting what was read until nothing is left to paint.
#pragma once

#include "platform/application.h"
#include "platform/errors.h"
#include "platform/stream.h"
#include "stock/Gfiler.h"
#include "stock/Labellay.h"
#include "surface/Gmqpanel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Paints the whole panel and whatever that paint leaves dirty; fails the test when every paint
// asks for another.
inline void SettlePaint(TGMarquetelPanel& Panel)
{
    Panel.Invalidate();
    for (int i = 0; i < 5; ++i) {
        Application->ProcessMessages();
        Panel.PaintDirty();
        if (Panel.DirtyRegion().isEmpty())
            return;
    }
    ADD_FAILURE() << "every paint asks for another";
}

// Replaces the panel's objects by those of Design and paints them. False when Design is a damaged
// file, which must leave no half-read object behind.
inline bool OpenAndSettle(
    const std::vector<uint8_t>& Design, TComponent& Owner, TGMarquetelPanel& Panel)
{
    Panel.ClearObjects();
    TValueReader r(Design);
    TLabelLayout layout;
    try {
        TGLabelObjectFiler().ReadDesignFrom(r, &Owner, &Panel, layout);
    } catch (const EReadError&) {
        EXPECT_EQ(Panel.ObjectCount(), 0) << "half-read objects left";
        return false;
    }
    Panel.HookAllObjects();
    SettlePaint(Panel);
    return true;
}
