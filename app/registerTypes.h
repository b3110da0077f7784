#pragma once
// The one place where every component type of the engine, the suite and the game becomes known
// to scene files by name. Each folder keeps its own register function; this calls them all.
namespace cf {

void registerAllTypes();

}  // namespace cf
