#pragma once
// A scene's navigation mesh kept on disk, so a load reads it instead of voxelising the city.
// The file is keyed by what the mesh is built from (every walkable and blocking triangle and
// the build settings), so any change to the scene's ground or obstacles leads to another file,
// and a damaged or foreign file is simply rebuilt and replaced. Writers go through a temporary
// file and a rename, so processes that load the same scene at once never see half a file.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"

namespace cf {

enum class NavBakeResult {
    Loaded,   // the file held this content
    Built,    // there was no file: built and written
    Rebuilt,  // the file was damaged or of another version: built and written over it
};

std::uint64_t navContentKey(const NavGeometry& geometry, const NavBuildSettings& settings);

std::vector<unsigned char> encodeNavBake(std::uint64_t key, const NavMeshLayout& layout,
                                         const std::vector<NavTileBlob>& tiles);
// False with a reason for a file of other content, of another format or Detour build, or one
// that is cut short or damaged.
bool decodeNavBake(const std::vector<unsigned char>& bytes, std::uint64_t key, NavMeshLayout& layout,
                   std::vector<NavTileBlob>& tiles, std::string& why);

// The mesh of `geometry`, read from its file in `dir` ("<stem>.<content key>.navmesh") when
// that is there and sound, otherwise built (on worker threads) and written there. A scene whose
// ground differs from level to level has a file for each; the oldest go once a scene has more
// than a dozen. A folder that cannot be written only costs the next load a build. Null and a
// reason in `error` when nothing walkable can be built.
std::unique_ptr<NavMesh> loadOrBakeNavMesh(const NavGeometry& geometry, const NavBuildSettings& settings,
                                           const std::filesystem::path& dir, const std::string& stem,
                                           std::string& error, NavBakeResult* result = nullptr);
// The file that mesh lives in.
std::filesystem::path navBakeFile(const std::filesystem::path& dir, const std::string& stem, std::uint64_t key);

}  // namespace cf
