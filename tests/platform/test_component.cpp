// Component names: the owner's case-insensitive look-up and the search for a free numbered name.
#include "platform/component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The sizes are compared first because this form of std::equal reads as many characters from B as
// A holds. The casts matter for characters above 127, since handing a negative char to tolower is
// undefined.
bool SameText(const AnsiString& A, const AnsiString& B)
{
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
        return std::tolower(static_cast<unsigned char>(X))
            == std::tolower(static_cast<unsigned char>(Y));
    });
}

// What a search through the owned components in order gives.
TComponent* Reference(const TComponent& Owner, const AnsiString& Name)
{
    // Walking in index order lets the earliest owned component win when several share a name, and
    // the empty check keeps unnamed components from matching an empty name.
    for (int i = 0; i < Owner.ComponentCount(); ++i)
        if (!Name.empty() && SameText(Owner.Components(i)->Name(), Name))
            return Owner.Components(i);
    return nullptr;
}

int ReferenceFree(const TComponent& Owner, const AnsiString& Prefix, int From, int To)
{
    for (int n = From; n <= To; ++n)
        if (!Reference(Owner, Prefix + std::to_string(n)))
            return n;
    return -1;
}

TEST(ComponentNames, LookUpAndFreeNumbersMatchASearchThroughRenamesRemovalsAndCases)
{
    auto owner = std::make_unique<TComponent>(nullptr);
    auto other = std::make_unique<TComponent>(nullptr);
    std::vector<TComponent*> live;
    // The first three spellings compete for the same names once case is ignored. "Specialx" checks
    // that a longer prefix is kept apart: "Specialx3" leaves "Special3" free.
    const char* const prefixes[] = { "Special", "SPECIAL", "special", "Component", "Specialx" };
    uint32_t seed = 11;
    auto next = [&seed](uint32_t N) {
        // The fixed seed and wrapping unsigned arithmetic give the same sequence on each run, so a
        // reported step number can be reached again.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % N;
    };
    for (int step = 0; step < 3000; ++step) {
        // An empty list forces an insertion, so the other branches never call next(0), which would
        // divide by zero.
        const uint32_t op = live.empty() ? 0 : next(5);
        if (op == 0) {
            auto* c = new TComponent(owner.get());
            c->SetName(prefixes[next(5)] + std::to_string(next(40)));
            live.push_back(c);
        } else if (op == 1) {
            TComponent* c = live[next(uint32_t(live.size()))];
            std::erase(live, c);
            delete c;
        } else if (op == 2) {
            live[next(uint32_t(live.size()))]->SetName(
                prefixes[next(5)] + std::to_string(next(40)));
        } else if (op == 3) {
            // Moving to another owner frees the name here.
            TComponent* c = live[next(uint32_t(live.size()))];
            std::erase(live, c);
            other->InsertComponent(c);
        } else {
            live[next(uint32_t(live.size()))]->SetName("");
        }
        const AnsiString probe = prefixes[next(5)] + std::to_string(next(40));
        ASSERT_EQ(owner->FindComponent(probe), Reference(*owner, probe)) << "step " << step;
        ASSERT_EQ(
            owner->FirstFreeNumberedName("Special", 1, 30), ReferenceFree(*owner, "Special", 1, 30))
            << "step " << step;
        ASSERT_EQ(owner->FirstFreeNumberedName("Component", 0, 25),
            ReferenceFree(*owner, "Component", 0, 25))
            << "step " << step;
    }
    EXPECT_EQ(owner->FindComponent(""), nullptr);
}

TEST(ComponentNames, SharedNameFindsTheFirstOwnedAndAFullRangeHasNoFreeNumber)
{
    TComponent owner(nullptr);
    auto* first = new TComponent(&owner);
    auto* second = new TComponent(&owner);
    // The names are given in the reverse of the owning order, so a look-up that favoured the
    // earliest rename would return second here.
    second->SetName("Label1");
    first->SetName("LABEL1");
    EXPECT_EQ(owner.FindComponent("label1"), first);
    delete first;
    EXPECT_EQ(owner.FindComponent("label1"), second);
    for (int n = 1; n <= 3; ++n)
        (new TComponent(&owner))->SetName("Special" + std::to_string(n));
    EXPECT_EQ(owner.FirstFreeNumberedName("Special", 1, 3), -1);
    EXPECT_EQ(owner.FirstFreeNumberedName("Special", 1, 4), 4);
    // Freeing 2 while 1 and 3 stay taken leaves a gap in the middle of the range, and the
    // lower-case look-up has to find "Special2" for the delete to reach it.
    delete owner.FindComponent("special2");
    EXPECT_EQ(owner.FirstFreeNumberedName("Special", 1, 3), 2);
}

} // namespace
