// Owner ownership and naming of components.
#include "platform/component.h"

#include "platform/errors.h"

#include <algorithm>

namespace {

bool SameText(const AnsiString& a, const AnsiString& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    SetState(TComponentStateFlag::csDestroying, true);
    // Owned components go in reverse order of insertion.
    while (!FComponents.empty()) {
        TComponent* last = FComponents.back();
        FComponents.pop_back();
        last->FOwner = nullptr;
        delete last;
    }
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::SetName(const AnsiString& NewName)
{
    FName = NewName;
}

void TComponent::ValidateRename(const AnsiString& NewName) const
{
    if (NewName.empty() || !FOwner)
        return;
    TComponent* other = FOwner->FindComponent(NewName);
    if (other && other != this)
        throw EComponentError(Format("A component named %s already exists", NewName));
}

TComponent* TComponent::FindComponent(const AnsiString& AName) const
{
    if (AName.empty())
        return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, AName))
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it != FComponents.end())
        FComponents.erase(it);
    AComponent->FOwner = nullptr;
}

void TComponent::SetState(TComponentStateFlag Flag, bool On)
{
    if (On)
        FState |= uint32_t(Flag);
    else
        FState &= ~uint32_t(Flag);
}
