#include "app/registerWindowTypes.h"

#include "engine/audio/AudioTypes.h"
#include "engine/motion/registerMotionTypes.h"
#include "engine/render/OnScreenControls.h"
#include "engine/render/registerRenderTypes.h"

namespace cf {

void registerWindowTypes() {
    render::registerTypes();
    render::registerOnScreenControls();
    audio::registerTypes();
    motion::registerTypes();
}

}  // namespace cf
