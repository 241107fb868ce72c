// A design panel with an owner for label object tests, and the helpers they share: menu
// clicks, painting, ink probes, printing on the page recorder and a run of the label loop.
#pragma once

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/menus.h"
#include "platform/pagerecorder.h"
#include "support/designglobals.h"
#include "support/recordedcalls.h"
#include "surface/GGraphc.h"
#include "surface/Gmqpanel.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

struct TInkBox {
    int MinX = 1 << 30, MinY = 1 << 30, MaxX = -1, MaxY = -1, Count = 0;
};

// Pixels of an image that are not white, inside R.
inline TInkBox InkIn(const QImage& Img, const TRect& R)
{
    TInkBox ink;
    for (int y = std::max(R.Top, 0); y < std::min(R.Bottom, Img.height()); ++y)
        for (int x = std::max(R.Left, 0); x < std::min(R.Right, Img.width()); ++x)
            if ((Img.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) {
                ink.MinX = std::min(ink.MinX, x);
                ink.MinY = std::min(ink.MinY, y);
                ink.MaxX = std::max(ink.MaxX, x);
                ink.MaxY = std::max(ink.MaxY, y);
                ++ink.Count;
            }
    return ink;
}

// The dark part of an image (grey below half) cut to its bounding box, so pictures drawn at
// different places, with or without smoothed edges, compare pixel for pixel.
inline QImage InkPicture(const QImage& Img)
{
    QImage dark(Img.size(), QImage::Format_RGB32);
    for (int y = 0; y < Img.height(); ++y)
        for (int x = 0; x < Img.width(); ++x)
            dark.setPixel(x, y, qGray(Img.pixel(x, y)) < 128 ? 0xFF000000u : 0xFFFFFFFFu);
    const TInkBox ink = InkIn(dark, TRect(0, 0, dark.width(), dark.height()));
    if (ink.Count == 0)
        return QImage();
    QImage out(ink.MaxX - ink.MinX + 1, ink.MaxY - ink.MinY + 1, QImage::Format_Mono);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, (dark.pixel(ink.MinX + x, ink.MinY + y) & 0xFFFFFFu) == 0 ? 1 : 0);
    return out;
}

class ObjectPanelTest : public ::testing::Test {
protected:
    // Every global the test changes comes back afterwards.
    TDesignGlobalsGuard Globals;
    void SetUp() override
    {
        TCanvas::SetDefaultTextAntialias(false);
        TPopupMenu::SetPopupHandler([](TPopupMenu&, TPoint) { return nullptr; });
        Owner = std::make_unique<TComponent>(nullptr);
        Panel = new TGMarquetelPanel(Owner.get());
        Panel->SetBounds(0, 0, 400, 300);
        Panel->LabelChangedEvent = [this](TComponent*) { ++Changes; };
        Application->ProcessMessages();
    }

    void TearDown() override
    {
        Owner.reset();
        Application->ProcessMessages();
    }

    // A new object of type T on the panel, as the filer or the panel would make it.
    template <class T> T* Add(int L = 20, int T0 = 30)
    {
        auto* o = new T(Owner.get());
        o->SetParent(Panel);
        o->SetBounds(L, T0, o->Width(), o->Height());
        o->Loaded();
        Panel->HookObject(o);
        return o;
    }

    void PaintNow()
    {
        Panel->Invalidate();
        Panel->Repaint();
    }

    TInkBox Ink(const TRect& R) const { return InkIn(*Panel->Store(), R); }

    static void Click(TGGraphicControl* Obj, const char* Caption)
    {
        TMenuItem* item = FindItemByCaption(*Obj->ObjectMenu, Caption);
        ASSERT_NE(item, nullptr) << Caption;
        item->Click();
    }

    // Top-level captions of an object's menu, in order.
    static std::vector<AnsiString> MenuCaptions(TGGraphicControl* Obj)
    {
        std::vector<AnsiString> out;
        TMenuItem* items = Obj->ObjectMenu->Items();
        for (int i = 0; i < items->Count(); ++i)
            out.push_back(items->Items(i)->Caption());
        return out;
    }

    // One page of Print's calls, recorded at 600 dpi.
    std::vector<TReportCall> Print(TGGraphicControl* O, double X = 1.0, double Y = 2.0)
    {
        Recorder = std::make_unique<TPageRecorder>(TDeviceMetrics {});
        Recorder->OnPrint = [&](TBaseReport& R) { O->PrintTo(&R, X, Y); };
        Recorder->Execute();
        return Recorder->Stream().Pages.at(0).Calls;
    }

    // The label loop of a print run on the page recorder: FirstLabel on every object, then for
    // each of Positions label positions that is selected, PrintTo at its origin and NextLabel.
    // Returns the texts printed, in order.
    std::vector<AnsiString> PrintRun(
        const std::vector<TGGraphicControl*>& Objects, int Positions, const std::set<int>& Selected)
    {
        for (TGGraphicControl* o : Objects)
            o->FirstLabel();
        Recorder = std::make_unique<TPageRecorder>(TDeviceMetrics {});
        Recorder->OnPrint = [&](TBaseReport& R) {
            for (int pos = 0; pos < Positions; ++pos) {
                if (!Selected.empty() && !Selected.count(pos))
                    continue;
                for (TGGraphicControl* o : Objects)
                    o->PrintTo(&R, 0.25, 0.5 + pos);
                for (TGGraphicControl* o : Objects)
                    o->NextLabel();
            }
        };
        Recorder->Execute();
        std::vector<AnsiString> texts;
        for (const TReportCall& c : Recorder->Stream().Pages.at(0).Calls)
            if (c.Op == TReportOp::TextRect)
                texts.push_back(c.Text);
        return texts;
    }

    // Page 1 of the recorder's stream replayed at 96 dpi onto white.
    QImage Replayed(int W = 816, int H = 1056) const
    {
        QImage img(W, H, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        ReplayPage(Recorder->Stream(), 1, p, 96);
        p.end();
        return img;
    }

    int Changes = 0;
    std::unique_ptr<TComponent> Owner;
    TGMarquetelPanel* Panel = nullptr;
    std::unique_ptr<TPageRecorder> Recorder;
};
