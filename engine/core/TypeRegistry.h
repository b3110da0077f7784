#pragma once
// Registration by name: the registered type names are what scene files write in "type".
//
//   TypeRegistry::add<gameController>("gameController");
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflector.h"
#include "engine/core/TypeInfo.h"

namespace cf {

class TypeRegistry {
public:
    // Names a component type and fills its reflection table (from T::reflect when it has
    // one). Registering the same type again is harmless; a second type under a taken name is
    // refused with an error line.
    template <class T>
    static TypeInfo& add(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "TypeRegistry holds component types");
        TypeInfo& info = typeInfoOf<T>();
        if (!info.reflected) {
            info.reflected = true;
            if constexpr (requires(Reflector<T>& r) { T::reflect(r); }) {
                Reflector<T> r(info);
                T::reflect(r);
            }
        }
        addInfo(info, std::move(name));
        return info;
    }
    // Names that an enum may be written with in scene files (besides its integer value).
    template <class E>
        requires std::is_enum_v<E>
    static void addEnum(std::initializer_list<std::pair<std::string, E>> names) {
        addEnum<E>(std::vector<std::pair<std::string, E>>(names));
    }
    template <class E>
        requires std::is_enum_v<E>
    static void addEnum(const std::vector<std::pair<std::string, E>>& names) {
        detail::EnumNames& n = detail::enumNamesOf<E>();
        n.names.clear();
        for (const auto& [name, value] : names) n.names.emplace_back(name, static_cast<int>(value));
    }

    static const TypeInfo* find(std::string_view name);
    static std::vector<const TypeInfo*> all();  // in registration order

private:
    static void addInfo(TypeInfo& info, std::string name);
};

// Registers the engine core's own component types ("Transform"). Idempotent.
void registerCoreTypes();

}  // namespace cf
