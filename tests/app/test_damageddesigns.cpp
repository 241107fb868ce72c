// Damaged designs holding every object kind: each one reads, paints, prints and saves as a file
// that opens and saves the same, or fails as a whole with a reading error; nothing crashes and no
// paint asks for another forever.
#include "objects/shapes/Glines.h"
#include "objects/shapes/Glshapes.h"
#include "objects/shapes/Gsshape.h"
#include "objects/text/Gpclabel.h"
#include "objects/text/Gplabel.h"
#include "objects/text/Gpmlabel.h"
#include "objects/text/Gpslabel.h"
#include "platform/application.h"
#include "platform/errors.h"
#include "platform/menus.h"
#include "platform/pagerecorder.h"
#include "platform/registry.h"
#include "platform/stream.h"
#include "stock/Gfiler.h"
#include "stock/Labellay.h"
#include "support/opendesign.h"
#include "surface/Gmqpanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Data = std::vector<uint8_t>;

const char* const Kinds[] = { "TGPLabel", "TGCounterLabel", "TGSymbolLabel", "TGMultiLineLabel",
    "TGLabelShapes", "TGLineShape", "TSuperShape" };

class DamagedDesigns : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPopupMenu::SetPopupHandler([](TPopupMenu&, TPoint) { return nullptr; });
        Owner = std::make_unique<TComponent>(nullptr);
        Panel = new TGMarquetelPanel(Owner.get());
        Panel->SetBounds(0, 0, 400, 300);
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        Owner.reset();
        Application->ProcessMessages();
        TPopupMenu::SetPopupHandler(nullptr);
    }

    // One object of every kind, side by side, with the program's own defaults.
    static Data EveryKind()
    {
        TComponent owner(nullptr);
        auto* panel = new TGMarquetelPanel(&owner);
        panel->SetBounds(0, 0, 400, 300);
        std::vector<TControl*> objects;
        int n = 0;
        for (const char* kind : Kinds) {
            auto* obj
                = dynamic_cast<TControl*>(TClassRegistry::Instance().CreateComponent(kind, &owner));
            EXPECT_NE(obj, nullptr) << kind;
            if (!obj)
                continue;
            obj->SetParent(panel);
            obj->SetName("Component" + std::to_string(n));
            obj->SetBounds(10 + 40 * n, 10 + 25 * n, 80, 30);
            TLoadedAccess::CallLoaded(obj);
            objects.push_back(obj);
            ++n;
        }
        Data d;
        TValueWriter w(d);
        TGLabelObjectFiler().WriteObjectList(w, objects);
        WriteLayoutList(w, DefaultLabelLayout());
        return d;
    }

    // The object list of a design of one object of Kind whose record ends with Entry.
    static Data OneObjectWith(const char* Kind, const std::function<void(TValueWriter&)>& Entry)
    {
        Data d;
        TValueWriter w(d);
        w.WriteListBegin();
        w.WriteSignature();
        w.WriteStr(Kind);
        w.WriteStr("Component0");
        for (const char* name : { "Left", "Top", "Width", "Height" }) {
            w.WriteStr(name);
            w.WriteInteger(20);
        }
        Entry(w);
        w.WriteListEnd();
        w.WriteListEnd();
        w.WriteListEnd();
        WriteLayoutList(w, DefaultLabelLayout());
        return d;
    }

    // Reads D as Open does and paints until nothing is left to paint. False when D is a damaged
    // file.
    bool Open(const Data& D) { return OpenAndSettle(D, *Owner, *Panel); }

    void Print()
    {
        TPageRecorder page { TDeviceMetrics() };
        page.OnPrint = [&](TBaseReport& R) { Panel->PrintObjects(&R, 0.5, 0.5); };
        page.Execute();
    }

    // As a save does: objects outside the label or without area are dropped first.
    Data Save()
    {
        Panel->RemoveObjectsOutside();
        std::vector<TControl*> objects;
        for (int i = 0; i < Panel->ObjectCount(); ++i)
            objects.push_back(Panel->Objects(i));
        Data d;
        TValueWriter w(d);
        TGLabelObjectFiler().WriteObjectList(w, objects);
        WriteLayoutList(w, DefaultLabelLayout());
        return d;
    }

    // Whatever opens prints, and saves as a file that opens again and saves the same.
    void OpenSaveReopen(const Data& D, int& Readable)
    {
        try {
            if (!Open(D))
                return;
            ++Readable;
            const Data saved = Save();
            // Printing moves a counter on; it comes after the save it would change.
            Print();
            ASSERT_TRUE(Open(saved)) << "a design that opened saved as a file that does not";
            // Reading names objects afresh, so the gap a dropped object left closes once.
            const Data again = Save();
            Print();
            ASSERT_TRUE(Open(again));
            EXPECT_EQ(Save(), again);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not a reading error: " << e.what();
        }
    }

    std::unique_ptr<TComponent> Owner;
    TGMarquetelPanel* Panel = nullptr;
};

// A symbol label's box follows its symbol; with a font of a pixel or two the box rule and the
// text layout asked each other for a new size on every paint.
TEST_F(DamagedDesigns, SymbolLabelInATinyFontSettles)
{
    for (int height : { -1, -2, -3, 1, 2 }) {
        SCOPED_TRACE(height);
        int readable = 0;
        OpenSaveReopen(OneObjectWith("TGSymbolLabel",
                           [height](TValueWriter& W) {
                               W.WriteStr("Font.Height");
                               W.WriteInteger(height);
                           }),
            readable);
        EXPECT_EQ(readable, 1);
    }
}

// Every integer and floating-point property of every kind, nested ones included, given the
// values damage produces most: the ends of the integer range, -1, 0 and large counts.
TEST_F(DamagedDesigns, ExtremeValuesOfEveryNumericPropertyOfEveryKind)
{
    const int32_t integers[] = { std::numeric_limits<int32_t>::min(), -1, 0, 65535,
        std::numeric_limits<int32_t>::max() };
    const Extended floats[]
        = { -1e300L, -1, 0, 1e300L, std::numeric_limits<Extended>::quiet_NaN() };
    int readable = 0;
    int tried = 0;
    for (const char* kind : Kinds) {
        const TComponentClass* cls = TClassRegistry::Instance().FindClass(kind);
        ASSERT_TRUE(cls && cls->Properties) << kind;
        std::vector<std::pair<AnsiString, const TPropertyInfo*>> paths;
        std::function<void(const TPropertyTable&, const AnsiString&)> collect
            = [&](const TPropertyTable& T, const AnsiString& Prefix) {
                  for (const TPropertyInfo* p : T.All()) {
                      if (p->Kind == TPropertyKind::Nested && p->NestedTable)
                          collect(*p->NestedTable, Prefix + p->Name + ".");
                      else if (p->Kind == TPropertyKind::Integer || p->Kind == TPropertyKind::Color
                          || p->Kind == TPropertyKind::Float)
                          paths.emplace_back(Prefix + p->Name, p);
                  }
              };
        collect(*cls->Properties, "");
        for (const auto& [path, info] : paths) {
            const bool isFloat = info->Kind == TPropertyKind::Float;
            const size_t count = isFloat ? std::size(floats) : std::size(integers);
            for (size_t v = 0; v < count; ++v) {
                SCOPED_TRACE(std::string(kind) + " " + path + " #" + std::to_string(v));
                ++tried;
                OpenSaveReopen(OneObjectWith(kind,
                                   [&, path = path](TValueWriter& W) {
                                       W.WriteStr(path);
                                       if (isFloat)
                                           W.WriteFloat(floats[v]);
                                       else
                                           W.WriteInteger(integers[v]);
                                   }),
                    readable);
                if (HasFatalFailure())
                    return;
            }
        }
    }
    EXPECT_GT(tried, 100);
    EXPECT_GT(readable, 0);
}

// A design of every kind cut at every length and damaged at random (seeded).
TEST_F(DamagedDesigns, TruncatedAndMutatedDesignsOfEveryKind)
{
    const Data good = EveryKind();
    int readable = 0;
    for (size_t n = 0; n <= good.size(); ++n)
        OpenSaveReopen(Data(good.begin(), good.begin() + static_cast<long>(n)), readable);
    std::mt19937 rng(1218);
    for (int i = 0; i < 1500; ++i) {
        Data bad = good;
        for (int c = 0; c < 1 + static_cast<int>(rng() % 3); ++c) {
            const size_t at = rng() % bad.size();
            if (rng() % 2)
                bad[at] = static_cast<uint8_t>(rng());
            else
                bad[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
        }
        OpenSaveReopen(bad, readable);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(readable, 100);
}

} // namespace
