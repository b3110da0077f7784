#pragma once
// Everything of reflection in one include, for code that uses most of it (tests, tools). Other
// code includes the piece it uses:
//
//   engine/core/FieldContext.h   the read and copy contexts handed to every codec
//   engine/core/FieldCodecs.h    codecs of numbers, strings, vectors, colours, enums, records,
//                                optionals and lists, and the rule for copying a field
//   engine/core/RefCodecs.h      fields that reference objects and components of the scene
//   engine/core/AssetCodecs.h    fields that name an asset
//   engine/core/MethodArgs.h     how a call's argument becomes a method's parameter
//   engine/core/Reflector.h      the table of fields and methods a type's reflect fills; it
//                                brings every codec above except the asset ones
//   engine/core/TypeRegistry.h   registration by name
//
// A component's reflect needs Reflector.h, and AssetCodecs.h too when it has asset fields; a
// file that registers types needs TypeRegistry.h.
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/AssetCodecs.h"
#include "engine/core/Assets.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/FieldContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/MethodArgs.h"
#include "engine/core/Ref.h"
#include "engine/core/RefCodecs.h"
#include "engine/core/Reflector.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/TypeRegistry.h"
#include "engine/json/Value.h"
