// Class registry and the walkers that write and read published properties.
#include "platform/registry.h"

#include "platform/colors.h"
#include "platform/errors.h"

#include <stdexcept>

namespace {

// Folds only A to Z, so the result does not depend on the locale: "LEFT" equals "Left", while
// bytes above 127 must match exactly.
bool SameName(const AnsiString& a, const AnsiString& b)
{
    if (a.size() != b.size())
        return false;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// A property together with the object converted to the table level that declares it.
struct BoundProperty {
    const TPropertyInfo* Info;
    // Already converted to the level that declares Info. The accessors cast it with static_cast,
    // so a pointer of another level would make them work on the wrong address.
    void* Object;
};

// Root ancestor's properties first; a redeclared property keeps its ancestor's place.
std::vector<BoundProperty> Bind(void* Object, const TPropertyTable& Table)
{
    // Collected derived first because ToParent climbs a single level: a grandparent's pointer can
    // only be made from the parent's.
    std::vector<std::pair<const TPropertyTable*, void*>> chain;
    for (const TPropertyTable* t = &Table; t; t = t->Parent()) {
        chain.emplace_back(t, Object);
        // The root table has no conversion function, so ToParent must not be called on it.
        if (t->Parent())
            Object = t->ToParent(Object);
    }
    std::vector<BoundProperty> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const TPropertyInfo& p : it->first->Own()) {
            BoundProperty bound { &p, it->second };
            bool replaced = false;
            for (BoundProperty& existing : out)
                if (SameName(existing.Info->Name, p.Name)) {
                    // Info and Object are replaced together, in place. If the ancestor declares
                    // Left and Top and the derived class redeclares Left, the order stays Left,
                    // Top, but Left now uses the derived default, accessors and pointer.
                    existing = bound;
                    replaced = true;
                }
            if (!replaced)
                out.push_back(bound);
        }
    }
    return out;
}

// Path is the full path given by the caller, so a bad value inside a nested object is reported as
// "Font.Size", not "Size".
[[noreturn]] void WrongKind(const AnsiString& Path)
{
    throw EReadError(Format("Invalid property value for %s", Path));
}

// Also raised when a known property is addressed in the wrong form, such as "Left.X" or a bare
// "Font".
[[noreturn]] void Unknown(const AnsiString& Path)
{
    throw EReadError(Format("Property %s does not exist", Path));
}

bool IsIntegerTag(TValueType t)
{
    return t == TValueType::vaInt8 || t == TValueType::vaInt16 || t == TValueType::vaInt32;
}

// Gives the position of the first match, or -1 when the name is absent; callers must test for that
// before using it as an ordinal or bit number.
int64_t NameIndex(const std::vector<AnsiString>& Names, const AnsiString& Name)
{
    for (size_t i = 0; i < Names.size(); ++i)
        if (SameName(Names[i], Name))
            return static_cast<int64_t>(i);
    return -1;
}

// A property is either omitted entirely or written as a name followed by its value. Every test
// that can skip or reject it therefore comes before WriteStr; a name without a value would put the
// entries out of step.
void WriteOne(TValueWriter& W, const TPropertyInfo& P, void* O, const AnsiString& Prefix)
{
    // Asked before any getter runs. For a nested property, false drops the whole sub-object.
    if (P.Stored && !P.Stored(O))
        return;
    const AnsiString name = Prefix + P.Name;
    switch (P.Kind) {
    case TPropertyKind::Integer:
    case TPropertyKind::Color:
    case TPropertyKind::Boolean:
    case TPropertyKind::Enumeration:
    case TPropertyKind::Set: {
        int64_t v = P.GetOrd(O);
        // Without a declared default the value goes out even when it is 0.
        if (P.OrdDefault && *P.OrdDefault == v)
            return;
        // v indexes Names further down, so it must lie inside the list: with three names, 0 to 2
        // pass. Throwing here comes before the name has been written.
        if (P.Kind == TPropertyKind::Enumeration
            && (v < 0 || v >= static_cast<int64_t>(P.Names.size())))
            throw EWriteError(Format("Invalid property value for %s", name));
        W.WriteStr(name);
        if (P.Kind == TPropertyKind::Integer) {
            const AnsiString* ident = nullptr;
            // When several names share a value, the first one listed is used.
            for (const auto& [identName, value] : P.Idents)
                if (value == v && !ident)
                    ident = &identName;
            if (ident)
                W.WriteIdent(*ident);
            else
                W.WriteInteger(static_cast<int32_t>(v));
        } else if (P.Kind == TPropertyKind::Color) {
            auto ident = ColorToIdent(static_cast<TColor>(v));
            if (ident)
                W.WriteIdent(AnsiString(*ident));
            else
                W.WriteInteger(static_cast<int32_t>(v));
        } else if (P.Kind == TPropertyKind::Boolean) {
            W.WriteBoolean(v != 0);
        } else if (P.Kind == TPropertyKind::Enumeration) {
            W.WriteIdent(P.Names[static_cast<size_t>(v)]);
        } else {
            std::vector<AnsiString> members;
            // Bit i stands for Names[i]: a mask of 5 over three names writes the first and the
            // third. The limit of 32 matches the 32-bit mask built when reading. An empty mask
            // still writes an empty set unless 0 is the default.
            for (size_t i = 0; i < P.Names.size() && i < 32; ++i)
                if (static_cast<uint64_t>(v) & (uint64_t(1) << i))
                    members.push_back(P.Names[i]);
            W.WriteSet(members);
        }
        return;
    }
    case TPropertyKind::Float: {
        Extended v = P.GetFloat(O);
        // An exact comparison, so a value that differs from the default only by rounding is
        // written.
        if (P.FloatDefault && *P.FloatDefault == v)
            return;
        W.WriteStr(name);
        W.WriteFloat(v);
        return;
    }
    case TPropertyKind::String: {
        AnsiString s = P.GetString(O);
        if (s.empty())
            return;
        W.WriteStr(name);
        W.WriteString(s);
        return;
    }
    case TPropertyKind::Nested:
        // A null nested object is skipped. Otherwise its properties are written with the longer
        // prefix, "Font." giving "Font.Name"; the nested object gets no entry of its own, so one
        // with nothing but defaults leaves no trace.
        if (void* nested = P.GetNested(O))
            WriteObjectProperties(W, nested, *P.NestedTable, name + ".");
        return;
    case TPropertyKind::StringList: {
        std::vector<AnsiString> lines = P.GetStrings(O);
        if (lines.empty())
            return;
        W.WriteStr(name + ".Strings");
        W.WriteListBegin();
        for (const AnsiString& line : lines)
            W.WriteString(line);
        W.WriteListEnd();
        return;
    }
    case TPropertyKind::Binary: {
        std::vector<uint8_t> data = P.GetBinary(O);
        if (data.empty())
            return;
        W.WriteStr(name + ".Data");
        W.WriteBinary(data);
        return;
    }
    }
}

// Rest is what remains of the path below P: "Name" for "Font.Name", empty for "Left". Path stays
// whole through the recursion, for messages. The kind and content of a value are checked before
// the setter is called, so a value rejected here leaves the property as it was.
void ReadValueInto(TValueReader& R, const TPropertyInfo& P, void* O, const AnsiString& Rest,
    const AnsiString& Path)
{
    if (P.Kind == TPropertyKind::Nested) {
        // A path that stops at the nested property and a nested object that is null both end as an
        // unknown property.
        void* nested = Rest.empty() ? nullptr : P.GetNested(O);
        if (!nested)
            Unknown(Path);
        size_t dot = Rest.find('.');
        // Without a dot, find returns npos and substr takes all of Rest, so the last part of a
        // path arrives here as head with an empty tail.
        AnsiString head = Rest.substr(0, dot);
        AnsiString tail = dot == AnsiString::npos ? AnsiString() : Rest.substr(dot + 1);
        // Bind supplies each property with the pointer of its declaring level, which the recursive
        // call needs for its accessors.
        for (const BoundProperty& b : Bind(nested, *P.NestedTable))
            if (SameName(b.Info->Name, head))
                return ReadValueInto(R, *b.Info, b.Object, tail, Path);
        Unknown(Path);
    }
    if (P.Kind == TPropertyKind::StringList) {
        // The suffix added by WriteOne is required; the property's bare name is not accepted.
        if (!SameName(Rest, "Strings"))
            Unknown(Path);
        if (R.NextValue() != TValueType::vaList)
            WrongKind(Path);
        R.ReadListBegin();
        // Lines are gathered first and set once after the end of the list, so a bad element
        // halfway leaves the old strings untouched.
        std::vector<AnsiString> lines;
        while (!R.EndOfList()) {
            TValueType t = R.NextValue();
            if (t != TValueType::vaString && t != TValueType::vaLString)
                WrongKind(Path);
            lines.push_back(R.ReadString());
        }
        R.ReadListEnd();
        P.SetStrings(O, lines);
        return;
    }
    if (P.Kind == TPropertyKind::Binary) {
        if (!SameName(Rest, "Data"))
            Unknown(Path);
        if (R.NextValue() != TValueType::vaBinary)
            WrongKind(Path);
        P.SetBinary(O, R.ReadBinary());
        return;
    }
    // The remaining kinds are single values and have no parts to address.
    if (!Rest.empty())
        Unknown(Path);

    TValueType tag = R.NextValue();
    switch (P.Kind) {
    case TPropertyKind::Integer:
        // An identifier is taken only when the property has named values; otherwise it fails the
        // integer test below. Named values come from the table itself and go to the setter without
        // Accepts, which judges integers.
        if (tag == TValueType::vaIdent && !P.Idents.empty()) {
            const AnsiString ident = R.ReadIdent();
            for (const auto& [identName, value] : P.Idents)
                if (SameName(identName, ident)) {
                    P.SetOrd(O, value);
                    return;
                }
            WrongKind(Path);
        }
        if (!IsIntegerTag(tag))
            WrongKind(Path);
        {
            const int64_t v = R.ReadInteger();
            // Must run on the full 64-bit value, because SetOrd casts it to the getter's type.
            // With Range(0, 100), 101 is rejected here and never reaches the setter.
            if (P.Accepts && !P.Accepts(O, v))
                WrongKind(Path);
            P.SetOrd(O, v);
        }
        return;
    case TPropertyKind::Color:
        if (IsIntegerTag(tag)) {
            P.SetOrd(O, R.ReadInteger());
        } else if (tag == TValueType::vaIdent) {
            auto color = IdentToColor(R.ReadIdent());
            if (!color)
                WrongKind(Path);
            P.SetOrd(O, *color);
        } else {
            WrongKind(Path);
        }
        return;
    case TPropertyKind::Float:
        // Whole numbers may be stored as integers, so those tags are accepted for a float too.
        if (!IsIntegerTag(tag) && tag != TValueType::vaExtended)
            WrongKind(Path);
        P.SetFloat(O, R.ReadFloat());
        return;
    case TPropertyKind::String:
        if (tag != TValueType::vaString && tag != TValueType::vaLString)
            WrongKind(Path);
        P.SetString(O, R.ReadString());
        return;
    case TPropertyKind::Boolean: {
        // The two boolean tags and a spelled-out identifier all go through ReadIdent, so one
        // comparison serves them; an identifier such as "Yes" is rejected.
        if (tag != TValueType::vaFalse && tag != TValueType::vaTrue && tag != TValueType::vaIdent)
            WrongKind(Path);
        AnsiString ident = R.ReadIdent();
        if (SameName(ident, "True"))
            P.SetOrd(O, 1);
        else if (SameName(ident, "False"))
            P.SetOrd(O, 0);
        else
            WrongKind(Path);
        return;
    }
    case TPropertyKind::Enumeration: {
        if (tag != TValueType::vaIdent)
            WrongKind(Path);
        int64_t index = NameIndex(P.Names, R.ReadIdent());
        if (index < 0)
            WrongKind(Path);
        P.SetOrd(O, index);
        return;
    }
    case TPropertyKind::Set: {
        if (tag != TValueType::vaSet)
            WrongKind(Path);
        uint32_t mask = 0;
        for (const AnsiString& m : R.ReadSet()) {
            int64_t index = NameIndex(P.Names, m);
            // Rejects unknown names and also positions that would shift a 32-bit value by 32 or
            // more, which is undefined. The third name has index 2 and adds 4 to the mask; a
            // repeated member changes nothing.
            if (index < 0 || index >= 32)
                WrongKind(Path);
            mask |= uint32_t(1) << index;
        }
        P.SetOrd(O, mask);
        return;
    }
    default:
        Unknown(Path);
    }
}

// Serves reading and writing alike, hence the const_cast to the untyped pointer the walkers take.
// A table whose type is not a component has no conversion and ends in the exception as well.
void* ObjectOf(const TComponent& Object, const TPropertyTable& Table)
{
    void* o = Table.FromComponent(const_cast<TComponent*>(&Object));
    if (!o)
        throw std::invalid_argument("property table of another class");
    return o;
}

} // namespace

// Merges like Bind, but without objects. The returned pointers lead into the tables' own vectors
// and are valid only while those tables live.
std::vector<const TPropertyInfo*> TPropertyTable::All() const
{
    std::vector<const TPropertyInfo*> out;
    // Object pointers are not needed for the list; a null one is never dereferenced.
    std::vector<const TPropertyTable*> chain;
    for (const TPropertyTable* t = this; t; t = t->Parent())
        chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const TPropertyInfo& p : (*it)->Own()) {
            bool replaced = false;
            for (const TPropertyInfo*& existing : out)
                if (SameName(existing->Name, p.Name)) {
                    existing = &p;
                    replaced = true;
                }
            if (!replaced)
                out.push_back(&p);
        }
    return out;
}

// Starts at the derived table, so a redeclared property is returned in its most specific form.
const TPropertyInfo* TPropertyTable::Find(const AnsiString& Name) const
{
    for (const TPropertyTable* t = this; t; t = t->Parent())
        for (const TPropertyInfo& p : t->Own())
            if (SameName(p.Name, Name))
                return &p;
    return nullptr;
}

// Prefix is put before each name as it stands, so it must bring its own dot.
void WriteObjectProperties(
    TValueWriter& Writer, void* Object, const TPropertyTable& Table, const AnsiString& Prefix)
{
    for (const BoundProperty& b : Bind(Object, Table))
        WriteOne(Writer, *b.Info, b.Object, Prefix);
}

void ReadObjectProperty(
    TValueReader& Reader, void* Object, const TPropertyTable& Table, const AnsiString& Path)
{
    size_t dot = Path.find('.');
    AnsiString head = Path.substr(0, dot);
    // Only the first dot splits the path: "A.B.C" gives "A" and "B.C", and ReadValueInto takes the
    // rest apart.
    AnsiString rest = dot == AnsiString::npos ? AnsiString() : Path.substr(dot + 1);
    // Walk derived first, so a redeclared property is found at its most specific level.
    for (const TPropertyTable* t = &Table; t; t = t->Parent()) {
        for (const TPropertyInfo& p : t->Own())
            if (SameName(p.Name, head))
                return ReadValueInto(Reader, p, Object, rest, Path);
        // Object has to climb in step with t, since the accessors found on the next level expect
        // that level's type.
        if (t->Parent())
            Object = t->ToParent(Object);
    }
    Unknown(Path);
}

void WriteProperties(TValueWriter& Writer, const TComponent& Object, const TPropertyTable& Table)
{
    // The object is converted before the walk begins, so a table of another class throws with
    // nothing written.
    WriteObjectProperties(Writer, ObjectOf(Object, Table), Table);
}

void ReadProperty(
    TValueReader& Reader, TComponent& Object, const TPropertyTable& Table, const AnsiString& Path)
{
    ReadObjectProperty(Reader, ObjectOf(Object, Table), Table, Path);
}

// Built on first use, so code that registers classes during static initialisation finds it ready.
TClassRegistry& TClassRegistry::Instance()
{
    static TClassRegistry registry;
    return registry;
}

// Replacing keeps the entry's position, while a new name may make the vector reallocate and so
// invalidate pointers returned earlier.
void TClassRegistry::Register(TComponentClass Class)
{
    for (TComponentClass& c : FClasses)
        if (SameName(c.Name, Class.Name)) {
            c = std::move(Class);
            return;
        }
    FClasses.push_back(std::move(Class));
}

void TClassRegistry::UnRegisterClass(const AnsiString& Name)
{
    // An unknown name is ignored. Removing an entry moves the later ones, so pointers from
    // FindClass must not be kept across this call.
    std::erase_if(FClasses, [&](const TComponentClass& c) { return SameName(c.Name, Name); });
}

const TComponentClass* TClassRegistry::FindClass(const AnsiString& Name) const
{
    for (const TComponentClass& c : FClasses)
        if (SameName(c.Name, Name))
            return &c;
    return nullptr;
}

const TComponentClass& TClassRegistry::GetClass(const AnsiString& Name) const
{
    const TComponentClass* c = FindClass(Name);
    if (!c)
        throw EClassNotFound(Format("Class %s not found", Name));
    return *c;
}

const TComponentClass* TClassRegistry::ClassOf(const TComponent& Object) const
{
    // typeid on the reference gives the dynamic type. An unregistered class derived from a
    // registered one therefore finds nothing, and a type registered under two names yields the
    // earlier entry.
    std::type_index type(typeid(Object));
    for (const TComponentClass& c : FClasses)
        if (c.Type == type)
            return &c;
    return nullptr;
}

TComponent* TClassRegistry::CreateComponent(const AnsiString& Name, TComponent* Owner) const
{
    // An unknown name throws before any factory runs, so nothing has been created by then.
    return GetClass(Name).Create(Owner);
}
