/*
 * Gives the dialog marker an empty field list, as it holds no data.
 */
#include "engine/ui/ModalPanel.h"

#include "engine/core/Reflection.h"

namespace cf {

void ModalPanel::reflect(Reflector<ModalPanel>&) {}

}  // namespace cf
