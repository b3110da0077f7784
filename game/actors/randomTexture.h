#pragma once
// Gives a material one of several textures at random when the scene starts (building fronts,
// vehicle liveries).
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace cf {

template <class T>
class Reflector;

class randomTexture : public Behaviour {
public:
    MaterialRef mat;
    std::vector<AssetRef<Texture2D>> texs;

    void start() override;

    static void reflect(Reflector<randomTexture>& r);
};

}  // namespace cf
