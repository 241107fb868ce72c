// Gfiler: writing and reading label objects, designs, the clipboard file and clones.
#include "stock/Gfiler.h"

#include "platform/ansi.h"
#include "platform/component.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/stream.h"
#include "surface/GGraphc.h"
#include "surface/GHandle.h"
#include "surface/Gbasepnl.h"

#include <cmath>
#include <memory>

namespace {

// A stored path counts as an event only when something follows "On", no dot makes it a nested
// property, and the waiting value is an identifier: "OnClick" qualifies, "On" and "Font.OnX" do
// not. NextValue must leave the value in place, since ReadObjectRecord consumes it with ReadIdent.
bool IsEventReference(const AnsiString& Path, const TValueReader& Reader)
{
    return Path.size() > 2 && Path.compare(0, 2, "On") == 0 && Path.find('.') == AnsiString::npos
        && Reader.NextValue() == TValueType::vaIdent;
}

constexpr int PasteOffset = 15;
// Bounds beyond the 16-bit coordinates of the original platform only come from damaged files.
constexpr int MaxCoordinate = 32767;
// The smallest label the user-defined layout dialog accepts.
constexpr double MinLabelHeight = 0.3;
constexpr double MinLabelWidth = 0.5;

// Rejects a freshly read control whose stored bounds are out of range. Positions may be negative,
// sizes may not: Left = -5 passes, Width = -5 raises EReadError, and a zero size is accepted.
void CheckBounds(const TControl& Obj)
{
    auto bad = [](int v, int lo) { return v < lo || v > MaxCoordinate; };
    if (bad(Obj.Left(), -MaxCoordinate) || bad(Obj.Top(), -MaxCoordinate) || bad(Obj.Width(), 0)
        || bad(Obj.Height(), 0))
        throw EReadError("Invalid property value");
}

void CheckLayout(const TLabelLayout& L)
{
    // This has to run first because it rejects NaN. The comparisons below are false for NaN, so on
    // their own they would let it through. A height stored as 0.3 passes them, since its 32-bit
    // value is about 0.300000012.
    CheckLayoutMeasures(L);
    // The working copy holds 32-bit measures: sizes the layout dialog would refuse can round
    // to 0 there and be saved as a file that never opens again.
    if (static_cast<Single>(L.LabelHeight) < MinLabelHeight
        || static_cast<Single>(L.LabelWidth) < MinLabelWidth)
        throw EReadError("Invalid stream format");
}

// Destroys the objects of a list that could not be read to its end.
void FreeAll(std::vector<TControl*>& Objects)
{
    for (auto it = Objects.rbegin(); it != Objects.rend(); ++it)
        delete *it;
    Objects.clear();
}

// Serialises into memory, so an object that can't be written raises its error before any file is
// opened. WriteSelection, WriteObject and DuplicateObject all go through here and share one
// format.
std::vector<uint8_t> ObjectListBytes(
    TGLabelObjectFiler& Filer, const std::vector<TControl*>& Objects)
{
    std::vector<uint8_t> data;
    TValueWriter writer(data);
    Filer.WriteObjectList(writer, Objects);
    return data;
}

} // namespace

void SaveFileAtomically(const AnsiString& FileName, const std::vector<uint8_t>& Data)
{
    WriteFileSafely(FileName, Data.data(), Data.size());
}

void TGLabelObjectFiler::WriteObjectList(
    TValueWriter& Writer, const std::vector<TControl*>& Objects)
{
    Writer.WriteListBegin();
    for (TControl* obj : Objects) {
        const TComponentClass* cls = TClassRegistry::Instance().ClassOf(*obj);
        // An object no reader could create would make the whole file unreadable.
        if (!cls || !cls->Properties)
            throw EWriteError(Format("Cannot write %s: its class is not registered", obj->Name()));
        Writer.WriteSignature();
        Writer.WriteStr(cls->Name);
        Writer.WriteStr(obj->Name());
        WriteProperties(Writer, *obj, *cls->Properties);
        // Two end markers close a record: the first ends the property list, the second an empty
        // list of children. ReadObjectRecord expects both, so dropping either would shift
        // everything after it.
        Writer.WriteListEnd();
        Writer.WriteListEnd();
    }
    Writer.WriteListEnd();
}

AnsiString TGLabelObjectFiler::UniqueComponentName(
    const TComponent* Owner, const AnsiString& StoredName)
{
    if (!Owner)
        return "Component0";
    // A negative result means no number in the range is free. Only then is the stored name handed
    // back, and the caller's ValidateRename decides whether it can be used.
    const int n = Owner->FirstFreeNumberedName("Component", 0, 1000);
    return n >= 0 ? "Component" + std::to_string(n) : StoredName;
}

TControl* TGLabelObjectFiler::ReadObjectRecord(
    TValueReader& Reader, TComponent* Owner, TWinControl* Parent)
{
    Reader.ReadSignature();
    int flags = 0;
    int32_t childPos = -1;
    // The prefix must be consumed to reach the class name. WriteObjectList emits none, so the call
    // also has to cope with a record that lacks one.
    Reader.ReadPrefix(flags, childPos);
    const AnsiString className = Reader.ReadStr();
    const TComponentClass& cls = TClassRegistry::Instance().GetClass(className);
    // The unique_ptr owns the new component until release() at the end, so any exception in
    // between destroys it. It holds the TComponent rather than the cast result, so a class that is
    // not a TControl is freed too.
    std::unique_ptr<TComponent> created(cls.Create(Owner));
    auto* obj = dynamic_cast<TControl*>(created.get());
    if (!obj || !cls.Properties)
        throw EReadError("Invalid stream format");
    // Both flags go up before the parent, the name and the properties are set, so that code
    // reacting to those changes can tell that loading is under way. csReading is cleared below;
    // csLoading is not touched again here, as Loaded is still to come.
    obj->SetState(TComponentStateFlag::csLoading, true);
    obj->SetState(TComponentStateFlag::csReading, true);
    obj->SetParent(Parent);

    const AnsiString stored = Reader.ReadStr();
    // Names are checked against NameOwner, or against the creating Owner when none is set. With
    // KeepStoredNames, a stored "Component3" is kept while free; if taken, the object gets the
    // lowest free number instead.
    const TComponent* names = NameOwner ? NameOwner : Owner;
    const bool keep
        = KeepStoredNames && (stored.empty() || !names || !names->FindComponent(stored));
    const AnsiString name = keep ? stored : UniqueComponentName(names, stored);
    if (!name.empty()) {
        obj->ValidateRename(name);
        obj->SetName(name);
    }

    while (!Reader.EndOfList()) {
        const AnsiString path = Reader.ReadStr();
        // An event naming a handler ("OnClick" = "Button1Click"): this program has no handlers
        // to find by name, so the reference is passed over.
        if (IsEventReference(path, Reader) && !cls.Properties->Find(path)) {
            Reader.ReadIdent();
            continue;
        }
        ReadProperty(Reader, *obj, *cls.Properties, path);
    }
    Reader.ReadListEnd();
    // Label objects hold no child controls.
    if (!Reader.EndOfList())
        throw EReadError("Invalid stream format");
    Reader.ReadListEnd();

    // Bounds are tested as stored, once all properties are in and before the paste offset is
    // added.
    CheckBounds(*obj);
    if (PasteMode) {
        obj->SetTop(obj->Top() + PasteOffset);
        obj->SetLeft(obj->Left() + PasteOffset);
    }
    obj->SetState(TComponentStateFlag::csReading, false);
    created.release();
    return obj;
}

std::vector<TControl*> TGLabelObjectFiler::ReadObjectList(
    TValueReader& Reader, TComponent* Owner, TWinControl* Parent)
{
    // Holds the finished objects so that a failure in a later record, in a Loaded call or at the
    // end marker can destroy them all. The record being read at that moment is not in it yet;
    // ReadObjectRecord frees that one itself.
    std::vector<TControl*> read;
    try {
        Reader.ReadListBegin();
        while (!Reader.EndOfList())
            read.push_back(ReadObjectRecord(Reader, Owner, Parent));
        // Loaded runs only after every record has been read, so an object's Loaded can rely on its
        // siblings existing.
        for (TControl* obj : read)
            TLoadedAccess::CallLoaded(obj);
        Reader.ReadListEnd();
    } catch (...) {
        FreeAll(read);
        throw;
    }
    return read;
}

void TGLabelObjectFiler::WriteDesign(
    TGBasePanel* Panel, const AnsiString& FileName, const TLabelLayout& Layout)
{
    std::vector<TControl*> objects;
    for (int i = 0; i < Panel->ControlCount(); ++i)
        if (Panel->Controls(i) != static_cast<TControl*>(Panel->SelectionHandle()))
            objects.push_back(Panel->Controls(i));
    std::vector<uint8_t> data;
    {
        // Objects come first and the layout second, the order in which ReadDesignFrom reads them.
        // Both are built in memory, so an error while serialising leaves the file on disk
        // untouched.
        TValueWriter writer(data);
        WriteObjectList(writer, objects);
        WriteLayoutList(writer, Layout);
    }
    SaveFileAtomically(FileName, data);
}

bool TGLabelObjectFiler::ReadDesign(
    TComponent* Owner, TGBasePanel* Panel, TLabelLayout& Layout, const AnsiString& FileName)
{
    if (!FileExists(FileName))
        return false;
    auto reader = TValueReader::FromFile(FileName);
    ReadDesignFrom(*reader, Owner, Panel, Layout);
    return true;
}

void TGLabelObjectFiler::ReadDesignFrom(
    TValueReader& Reader, TComponent* Owner, TGBasePanel* Panel, TLabelLayout& Layout)
{
    NameOwner = Owner;
    std::vector<TControl*> read = ReadObjectList(Reader, Owner, Panel);
    try {
        // The layout is read into a local and checked before it is assigned, so the caller's
        // Layout changes only when nothing can fail any more. The objects already exist by then,
        // which is why a bad layout has to destroy them.
        TLabelLayout layout = ReadLayoutList(Reader);
        CheckLayout(layout);
        Layout = layout;
    } catch (...) {
        FreeAll(read);
        throw;
    }
}

void TGLabelObjectFiler::WriteSelection(TGHandle* Handle, const AnsiString& FileName)
{
    // Returning before the save also means that an empty selection leaves an earlier file's
    // contents as they were.
    if (!Handle || !Handle->HasSelection())
        return;
    std::vector<TControl*> objects;
    for (int i = 0; i < Handle->SelectedCount(); ++i)
        objects.push_back(Handle->SelectedObject(i));
    SaveFileAtomically(FileName, ObjectListBytes(*this, objects));
}

void TGLabelObjectFiler::WriteObject(TGGraphicControl* Object, const AnsiString& FileName)
{
    // A single object is written as a list of one, so PasteObjects can read this file just like
    // one from WriteSelection.
    SaveFileAtomically(FileName, ObjectListBytes(*this, { Object }));
}

void TGLabelObjectFiler::PasteObjects(
    TComponent* Owner, TGBasePanel* Panel, const AnsiString& FileName)
{
    if (!FileExists(FileName))
        return;
    auto reader = TValueReader::FromFile(FileName);
    NameOwner = Owner;
    PasteMode = true;
    // The returned list can be dropped: on success the objects belong to Owner, and on failure
    // ReadObjectList has already destroyed them.
    ReadObjectList(*reader, Owner, Panel);
}

void TGLabelObjectFiler::DuplicateObject(
    TGGraphicControl* Object, TComponent* Owner, TWinControl* Parent)
{
    const std::vector<uint8_t> data = ObjectListBytes(*this, { Object });
    TValueReader reader(data);
    NameOwner = Owner;
    // Must be reset, because a filer reused after PasteObjects would still have it set and would
    // shift the copy by 15 pixels.
    PasteMode = false;
    ReadObjectList(reader, Owner, Parent);
}
