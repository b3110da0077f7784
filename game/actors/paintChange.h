#pragma once
// Paints the player's vehicle in the look picked in the shop (or a fixed one): every material
// in `mats` gets that entry's colour and/or texture.
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace cf {

template <class T>
class Reflector;

class paintChange : public Behaviour {
public:
    bool useColor = false;
    bool useTexture = false;
    std::vector<Color> colors;
    std::vector<AssetRef<Texture2D>> textures;
    bool zOpt = false;
    int zOpt_i = 0;
    std::vector<MaterialRef> mats;

    void start() override;

    static void reflect(Reflector<paintChange>& r);

private:
    void paint(int index);
};

}  // namespace cf
