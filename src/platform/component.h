// TComponent: named objects owned by an owner that frees them.
#pragma once

#include "platform/types.h"

#include <functional>
#include <memory>
#include <vector>

enum class TComponentStateFlag : uint32_t {
    csLoading = 1,
    csReading = 2,
    csDestroying = 4,
};

class TComponent;
// An event whose only parameter is the component that raised it.
using TNotifyEvent = std::function<void(TComponent* Sender)>;

class TComponent {
public:
    explicit TComponent(TComponent* AOwner);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    const AnsiString& Name() const { return FName; }
    // Renames; the caller checks uniqueness (see ValidateRename).
    virtual void SetName(const AnsiString& NewName);
    // Raises EComponentError "A component named %s already exists" for a taken name.
    void ValidateRename(const AnsiString& NewName) const;

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const { return FComponents.at(static_cast<size_t>(Index)); }
    // Case-insensitive, as component names are on the original platform.
    TComponent* FindComponent(const AnsiString& AName) const;
    // The smallest N in From..To for which Prefix followed by N names no owned component, or -1.
    int FirstFreeNumberedName(const AnsiString& Prefix, int From, int To) const;

    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);

    bool Loading() const { return (FState & uint32_t(TComponentStateFlag::csLoading)) != 0; }
    bool Reading() const { return (FState & uint32_t(TComponentStateFlag::csReading)) != 0; }
    bool Destroying() const { return (FState & uint32_t(TComponentStateFlag::csDestroying)) != 0; }
    void SetState(TComponentStateFlag Flag, bool On);

    int Tag = 0;

protected:
    // Called after a component has been read from a stream.
    virtual void Loaded() { SetState(TComponentStateFlag::csLoading, false); }
    friend class TLoadedAccess;

private:
    struct TNameIndex;
    void NameAdded(TComponent* AComponent);
    void NameRemoved(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    AnsiString FName;
    std::vector<TComponent*> FComponents;
    uint32_t FState = 0;
    // The owned components by lower-case name, made with the first named one.
    mutable std::unique_ptr<TNameIndex> FNameIndex;
};

// Lets a reader call the protected Loaded of a component it has just read.
class TLoadedAccess {
public:
    static void CallLoaded(TComponent* C) { C->Loaded(); }
};
