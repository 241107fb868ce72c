// Class registry and published-property tables, with the walkers that stream them.
#pragma once

#include "platform/component.h"
#include "platform/stream.h"
#include "platform/types.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

enum class TPropertyKind {
    Integer,
    Color, // integer, written as its colour name when it has one
    Float, // Extended
    String,
    Boolean,
    Enumeration, // ordinal into Names, written as identifier
    Set, // bit mask, bit i = Names[i]
    Nested, // object with its own table, written under "Name."
    StringList, // written as "Name.Strings": a list of strings
    Binary, // written as "Name.Data": a binary block
};

class TPropertyTable;

// One published property. Accessors take a pointer to the object type of the owning table.
struct TPropertyInfo {
    AnsiString Name;
    TPropertyKind Kind = TPropertyKind::Integer;
    // Declared default of ordinal kinds (Integer, Color, Boolean, Enumeration, Set).
    std::optional<int64_t> OrdDefault;
    std::optional<Extended> FloatDefault;
    std::vector<AnsiString> Names;
    const TPropertyTable* NestedTable = nullptr;

    std::function<int64_t(const void*)> GetOrd;
    std::function<void(void*, int64_t)> SetOrd;
    std::function<Extended(const void*)> GetFloat;
    std::function<void(void*, Extended)> SetFloat;
    std::function<AnsiString(const void*)> GetString;
    std::function<void(void*, const AnsiString&)> SetString;
    std::function<void*(void*)> GetNested;
    std::function<std::vector<AnsiString>(const void*)> GetStrings;
    std::function<void(void*, const std::vector<AnsiString>&)> SetStrings;
    std::function<std::vector<uint8_t>(const void*)> GetBinary;
    std::function<void(void*, const std::vector<uint8_t>&)> SetBinary;
    // When set and false, the property is not written (e.g. Font while ParentFont is on).
    std::function<bool(const void*)> Stored;
    // Integer properties whose values have names (cursors): written as the name when there is
    // one, read from a name or an integer.
    std::vector<std::pair<AnsiString, int64_t>> Idents;
    // When set, an integer read for the property must pass it before the setter sees it (values
    // a setter cannot take without overflowing, or that only damaged files hold).
    std::function<bool(const void*, int64_t)> Accepts;
};

// The published properties one class declares, linked to its ancestor's table.
// Build one with TPropertyBuilder, held as a function-local static.
class TPropertyTable {
public:
    std::type_index Type() const { return FType; }
    const TPropertyTable* Parent() const { return FParent; }
    const std::vector<TPropertyInfo>& Own() const { return FOwn; }
    // Ancestors' properties first, then this class's, each in declaration order.
    std::vector<const TPropertyInfo*> All() const;
    // Case-insensitive; searches the ancestors too.
    const TPropertyInfo* Find(const AnsiString& Name) const;

    // Converts a component to this table's object type; nullptr when it is not one.
    void* FromComponent(TComponent* Object) const
    {
        return FFromComponent ? FFromComponent(Object) : nullptr;
    }
    // Converts an object of this table's type to its ancestor table's type.
    void* ToParent(void* Object) const { return FToParent(Object); }

private:
    template <class T, class Base> friend class TPropertyBuilder;
    explicit TPropertyTable(std::type_index Type)
        : FType(Type)
    {
    }

    std::type_index FType;
    const TPropertyTable* FParent = nullptr;
    void* (*FToParent)(void*) = nullptr;
    void* (*FFromComponent)(TComponent*) = nullptr;
    std::vector<TPropertyInfo> FOwn;
};

// Declares the properties of T in a few lines; Base is the ancestor whose table comes first.
//   static const TPropertyTable table = TPropertyBuilder<TGPLabel,
//   TGBaseLabel>(TGBaseLabel::Properties())
//       .Enum("Alignment", {"taLeftJustify", "taRightJustify", "taCenter"}, &TGPLabel::Alignment,
//             &TGPLabel::SetAlignment, taLeftJustify)
//       .Nested("Font", [](TGPLabel& l) { return l.Font(); }, TFontProperties())
//       .Table();
// Getters are called as get(const T&), setters as set(T&, value) (member pointers work); a
// setter receives the getter's type. Set properties deal in bit masks (bit i = member i).
template <class T, class Base = void> class TPropertyBuilder {
public:
    TPropertyBuilder()
        : FTable(std::type_index(typeid(T)))
    {
        Init();
    }
    explicit TPropertyBuilder(const TPropertyTable& Parent)
        : FTable(std::type_index(typeid(T)))
    {
        static_assert(!std::is_void_v<Base>, "a parent table needs the Base type");
        FTable.FParent = &Parent;
        FTable.FToParent = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
        Init();
    }

    template <class G, class S>
    TPropertyBuilder& Integer(
        const AnsiString& Name, G Get, S Set, std::optional<int64_t> Default = std::nullopt)
    {
        return Ordinal(Name, TPropertyKind::Integer, Get, Set, Default);
    }
    template <class G, class S>
    TPropertyBuilder& Color(
        const AnsiString& Name, G Get, S Set, std::optional<int64_t> Default = std::nullopt)
    {
        return Ordinal(Name, TPropertyKind::Color, Get, Set, Default);
    }
    template <class G, class S>
    TPropertyBuilder& Boolean(
        const AnsiString& Name, G Get, S Set, std::optional<bool> Default = std::nullopt)
    {
        std::optional<int64_t> d;
        if (Default)
            d = *Default ? 1 : 0;
        return Ordinal(Name, TPropertyKind::Boolean, Get, Set, d);
    }
    template <class G, class S>
    TPropertyBuilder& Enum(
        const AnsiString& Name, std::initializer_list<const char*> ValueNames, G Get, S Set)
    {
        Ordinal(Name, TPropertyKind::Enumeration, Get, Set, std::nullopt);
        for (const char* n : ValueNames)
            FTable.FOwn.back().Names.emplace_back(n);
        return *this;
    }
    // Default is a value of the enumeration (or its ordinal).
    template <class G, class S, class D>
    TPropertyBuilder& Enum(const AnsiString& Name, std::initializer_list<const char*> ValueNames,
        G Get, S Set, D Default)
    {
        Enum(Name, ValueNames, Get, Set);
        FTable.FOwn.back().OrdDefault = static_cast<int64_t>(Default);
        return *this;
    }
    template <class G, class S>
    TPropertyBuilder& Set(const AnsiString& Name, std::initializer_list<const char*> MemberNames,
        G Get, S Set, std::optional<uint32_t> Default = std::nullopt)
    {
        std::optional<int64_t> d;
        if (Default)
            d = *Default;
        Ordinal(Name, TPropertyKind::Set, Get, Set, d);
        for (const char* n : MemberNames)
            FTable.FOwn.back().Names.emplace_back(n);
        return *this;
    }
    template <class G, class S>
    TPropertyBuilder& Float(
        const AnsiString& Name, G Get, S Set, std::optional<Extended> Default = std::nullopt)
    {
        using R = std::decay_t<std::invoke_result_t<G, const T&>>;
        TPropertyInfo& p = Add(Name, TPropertyKind::Float);
        p.FloatDefault = Default;
        p.GetFloat = [Get](const void* o) {
            return static_cast<Extended>(std::invoke(Get, *static_cast<const T*>(o)));
        };
        p.SetFloat = [Set](void* o, Extended v) {
            std::invoke(Set, *static_cast<T*>(o), static_cast<R>(v));
        };
        return *this;
    }
    // Written only when not empty.
    template <class G, class S> TPropertyBuilder& String(const AnsiString& Name, G Get, S Set)
    {
        TPropertyInfo& p = Add(Name, TPropertyKind::String);
        p.GetString = [Get](const void* o) {
            return AnsiString(std::invoke(Get, *static_cast<const T*>(o)));
        };
        p.SetString
            = [Set](void* o, const AnsiString& v) { std::invoke(Set, *static_cast<T*>(o), v); };
        return *this;
    }
    // Get(T&) returns a pointer (or reference) to the nested object, whose table is Table.
    template <class G>
    TPropertyBuilder& Nested(const AnsiString& Name, G Get, const TPropertyTable& Table)
    {
        using R = std::invoke_result_t<G, T&>;
        using N = std::remove_cv_t<std::remove_pointer_t<std::remove_reference_t<R>>>;
        if (Table.Type() != std::type_index(typeid(N)))
            throw std::logic_error("nested property table of another type: " + Name);
        TPropertyInfo& p = Add(Name, TPropertyKind::Nested);
        p.NestedTable = &Table;
        p.GetNested = [Get](void* o) -> void* {
            if constexpr (std::is_pointer_v<R>)
                return const_cast<N*>(std::invoke(Get, *static_cast<T*>(o)));
            else
                return const_cast<N*>(&std::invoke(Get, *static_cast<T*>(o)));
        };
        return *this;
    }
    // Lines of a string list; written only when there are lines.
    template <class G, class S> TPropertyBuilder& StringList(const AnsiString& Name, G Get, S Set)
    {
        TPropertyInfo& p = Add(Name, TPropertyKind::StringList);
        p.GetStrings = [Get](const void* o) {
            return std::vector<AnsiString>(std::invoke(Get, *static_cast<const T*>(o)));
        };
        p.SetStrings = [Set](void* o, const std::vector<AnsiString>& v) {
            std::invoke(Set, *static_cast<T*>(o), v);
        };
        return *this;
    }
    // A graphic's streamed data; written only when not empty. The setter may raise a read error.
    template <class G, class S> TPropertyBuilder& Binary(const AnsiString& Name, G Get, S Set)
    {
        TPropertyInfo& p = Add(Name, TPropertyKind::Binary);
        p.GetBinary = [Get](const void* o) {
            return std::vector<uint8_t>(std::invoke(Get, *static_cast<const T*>(o)));
        };
        p.SetBinary = [Set](void* o, const std::vector<uint8_t>& v) {
            std::invoke(Set, *static_cast<T*>(o), v);
        };
        return *this;
    }
    // Applies to the property declared last.
    template <class P> TPropertyBuilder& Stored(P Predicate)
    {
        FTable.FOwn.back().Stored = [Predicate](const void* o) {
            return static_cast<bool>(std::invoke(Predicate, *static_cast<const T*>(o)));
        };
        return *this;
    }

    // Values read for the integer property declared last must pass Predicate(const T&, value);
    // others are "Invalid property value for <path>".
    template <class P> TPropertyBuilder& Accepts(P Predicate)
    {
        FTable.FOwn.back().Accepts = [Predicate](const void* o, int64_t v) {
            return static_cast<bool>(std::invoke(Predicate, *static_cast<const T*>(o), v));
        };
        return *this;
    }
    // Values read for the integer property declared last must lie in [Min, Max].
    TPropertyBuilder& Range(int64_t Min, int64_t Max)
    {
        FTable.FOwn.back().Accepts
            = [Min, Max](const void*, int64_t v) { return v >= Min && v <= Max; };
        return *this;
    }
    // Names for values of the integer property declared last.
    TPropertyBuilder& Idents(std::vector<std::pair<AnsiString, int64_t>> Names)
    {
        FTable.FOwn.back().Idents = std::move(Names);
        return *this;
    }

    TPropertyTable Table() const { return FTable; }

private:
    void Init()
    {
        if constexpr (std::is_base_of_v<TComponent, T>)
            FTable.FFromComponent = [](TComponent* c) -> void* { return dynamic_cast<T*>(c); };
    }
    TPropertyInfo& Add(const AnsiString& Name, TPropertyKind Kind)
    {
        TPropertyInfo& p = FTable.FOwn.emplace_back();
        p.Name = Name;
        p.Kind = Kind;
        return p;
    }
    template <class G, class S>
    TPropertyBuilder& Ordinal(
        const AnsiString& Name, TPropertyKind Kind, G Get, S Set, std::optional<int64_t> Default)
    {
        using R = std::decay_t<std::invoke_result_t<G, const T&>>;
        TPropertyInfo& p = Add(Name, Kind);
        p.OrdDefault = Default;
        p.GetOrd = [Get](const void* o) {
            return static_cast<int64_t>(std::invoke(Get, *static_cast<const T*>(o)));
        };
        p.SetOrd = [Set](void* o, int64_t v) {
            std::invoke(Set, *static_cast<T*>(o), static_cast<R>(v));
        };
        return *this;
    }

    TPropertyTable FTable;
};

// Writes the stored properties of Object (an object of Table's type, or derived from it) as
// name/value entries, applying the omission rules; nested objects go under "Prefix.Name".
void WriteProperties(TValueWriter& Writer, const TComponent& Object, const TPropertyTable& Table);
// Reads the value of the property named by Path ("Left", "Font.Name", "Items.Strings") into
// Object. Unknown names and values of the wrong kind raise EReadError.
void ReadProperty(
    TValueReader& Reader, TComponent& Object, const TPropertyTable& Table, const AnsiString& Path);

// Same for an object that is not a component; Object must point to Table's own type.
void WriteObjectProperties(TValueWriter& Writer, void* Object, const TPropertyTable& Table,
    const AnsiString& Prefix = AnsiString());
void ReadObjectProperty(
    TValueReader& Reader, void* Object, const TPropertyTable& Table, const AnsiString& Path);

using TComponentFactory = std::function<TComponent*(TComponent* Owner)>;

// A registered streamable class.
struct TComponentClass {
    AnsiString Name;
    std::type_index Type;
    TComponentFactory Create;
    const TPropertyTable* Properties = nullptr;
};

// Class name -> factory and property table, the classes a design file may name.
class TClassRegistry {
public:
    static TClassRegistry& Instance();

    // Registering a name again replaces the earlier entry.
    template <class T> void RegisterClass(const AnsiString& Name, const TPropertyTable& Properties)
    {
        Register(TComponentClass { Name, std::type_index(typeid(T)),
            [](TComponent* Owner) -> TComponent* { return new T(Owner); }, &Properties });
    }
    void Register(TComponentClass Class);
    void UnRegisterClass(const AnsiString& Name);

    // Case-insensitive; nullptr when absent.
    const TComponentClass* FindClass(const AnsiString& Name) const;
    // Raises EClassNotFound "Class %s not found".
    const TComponentClass& GetClass(const AnsiString& Name) const;
    // The registered class of exactly this object's type; nullptr when it has none.
    const TComponentClass* ClassOf(const TComponent& Object) const;
    // A new instance owned by Owner; raises EClassNotFound for an unknown name.
    TComponent* CreateComponent(const AnsiString& Name, TComponent* Owner) const;

private:
    std::vector<TComponentClass> FClasses;
};
