// Owner ownership and naming of components.
#include "platform/component.h"

#include "platform/errors.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace {

// Must fold case exactly as Lower does, because FindComponent uses it to choose among components
// that the index filed under one Lower key.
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

std::string Lower(const AnsiString& S)
{
    std::string r(S);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return r;
}

} // namespace

// What an owner knows about the names of its components. It is a multimap because SetName does not
// check for duplicates, so two components may share a key.
struct TComponent::TNameIndex {
    std::unordered_multimap<std::string, TComponent*> Names;
    // Per numbered-name query (lower-case prefix, first number): every number from the first up
    // to Next is known to be taken.
    struct TScan {
        std::string Prefix;
        int From;
        // Where the next search starts. It stays at or above From; numbers past it may be taken
        // too.
        int Next;
    };
    std::vector<TScan> Scans;
};

// Unnamed components stay out of the index. The scans need no update here: a newly taken number is
// stepped over when a search reaches it.
void TComponent::NameAdded(TComponent* AComponent)
{
    if (AComponent->FName.empty())
        return;
    if (!FNameIndex)
        FNameIndex = std::make_unique<TNameIndex>();
    FNameIndex->Names.emplace(Lower(AComponent->FName), AComponent);
}

// Must run while FName still holds the indexed name, since the key is rebuilt from it.
void TComponent::NameRemoved(TComponent* AComponent)
{
    if (AComponent->FName.empty() || !FNameIndex)
        return;
    const std::string key = Lower(AComponent->FName);
    auto [first, last] = FNameIndex->Names.equal_range(key);
    // Matches by pointer, as components with the same name lie in the same range.
    for (auto it = first; it != last; ++it)
        if (it->second == AComponent) {
            FNameIndex->Names.erase(it);
            break;
        }
    // A freed Prefix + N lets a scan start at N again.
    for (TNameIndex::TScan& scan : FNameIndex->Scans) {
        if (key.size() <= scan.Prefix.size()
            || key.compare(0, scan.Prefix.size(), scan.Prefix) != 0)
            continue;
        const std::string digits = key.substr(scan.Prefix.size());
        // The limit of nine digits keeps stoi within int.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // With From 1 and Next 5, freeing number 3 gives max(1, min(5, 3)) = 3, while freeing
        // number 8 leaves Next at 5.
        scan.Next = std::max(scan.From, std::min(scan.Next, std::stoi(digits)));
    }
}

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
        // The child is unlinked before it is deleted, so its own destructor finds no owner and
        // does not call back into this list.
        FComponents.pop_back();
        NameRemoved(last);
        last->FOwner = nullptr;
        delete last;
    }
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::SetName(const AnsiString& NewName)
{
    // The old name has to leave the index before FName changes, and the new one enters after it.
    if (FOwner)
        FOwner->NameRemoved(this);
    FName = NewName;
    if (FOwner)
        FOwner->NameAdded(this);
}

void TComponent::ValidateRename(const AnsiString& NewName) const
{
    if (NewName.empty() || !FOwner)
        return;
    TComponent* other = FOwner->FindComponent(NewName);
    // Finding the component itself is allowed, so "edit1" can be renamed to "Edit1".
    if (other && other != this)
        throw EComponentError(Format("A component named %s already exists", NewName));
}

TComponent* TComponent::FindComponent(const AnsiString& AName) const
{
    if (AName.empty() || !FNameIndex)
        return nullptr;
    auto [first, last] = FNameIndex->Names.equal_range(Lower(AName));
    if (first == last)
        return nullptr;
    if (std::next(first) == last)
        return first->second;
    // Several components share the name: the first in insertion order, as a search would find.
    for (TComponent* c : FComponents)
        if (SameText(c->FName, AName))
            return c;
    return nullptr;
}

// Resumes where the last search with the same prefix and From stopped, so adding many components
// does not retry the taken numbers each time. Being const, it relies on FNameIndex being mutable.
int TComponent::FirstFreeNumberedName(const AnsiString& Prefix, int From, int To) const
{
    if (!FNameIndex)
        FNameIndex = std::make_unique<TNameIndex>();
    const std::string prefix = Lower(Prefix);
    auto scan = std::find_if(FNameIndex->Scans.begin(), FNameIndex->Scans.end(),
        [&](const TNameIndex::TScan& S) { return S.Prefix == prefix && S.From == From; });
    if (scan == FNameIndex->Scans.end())
        scan = FNameIndex->Scans.insert(FNameIndex->Scans.end(), { prefix, From, From });
    for (int n = std::max(scan->Next, From); n <= To; ++n) {
        if (!FindComponent(Prefix + std::to_string(n))) {
            // Next stays on the free number and not after it, because the caller may not use the
            // name.
            scan->Next = n;
            return n;
        }
    }
    // The range is full: with From 1 and To 3, a later search starts at 4.
    scan->Next = std::max(scan->Next, To + 1);
    return -1;
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    // Leaves the previous owner first, so a component is not listed twice; inserting it again
    // under the same owner moves it to the end.
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    NameAdded(AComponent);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    // Components usually go last first: search from the end.
    auto it = std::find(FComponents.rbegin(), FComponents.rend(), AComponent);
    if (it != FComponents.rend()) {
        // A reverse iterator's base lies one past its element, so the next one's base is the
        // element itself.
        FComponents.erase(std::next(it).base());
        NameRemoved(AComponent);
    }
    AComponent->FOwner = nullptr;
}

void TComponent::SetState(TComponentStateFlag Flag, bool On)
{
    if (On)
        FState |= uint32_t(Flag);
    else
        FState &= ~uint32_t(Flag);
}
