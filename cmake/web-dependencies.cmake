# The browser build: every library comes from the prefix that tools/web/libs.sh fills (static
# libraries built with emscripten, header-only ones copied from the desktop's -dev packages).
# The targets carry the desktop's names, so no folder's CMakeLists.txt knows which build it is in.
if(NOT CITYFIRE_WEB_PREFIX)
  message(FATAL_ERROR "CITYFIRE_WEB_PREFIX is not set: build the browser version with tools/web.sh build")
endif()
set(_p ${CITYFIRE_WEB_PREFIX})

function(cf_web_target name)
  cmake_parse_arguments(T "" "" "LIBS;INCLUDES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${T_LIBS})
    if(NOT EXISTS ${_p}/lib/lib${l}.a)
      message(FATAL_ERROR "${_p}/lib/lib${l}.a is missing: run tools/web/libs.sh")
    endif()
    list(APPEND libs ${_p}/lib/lib${l}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_p}/include;${T_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_LINK_OPTIONS "${T_OPTIONS}")
endfunction()

cf_web_target(Threads::Threads OPTIONS -pthread)
cf_web_target(glm::glm)
cf_web_target(nlohmann_json::nlohmann_json)
cf_web_target(CLI11::CLI11)
cf_web_target(PkgConfig::STB LIBS stb INCLUDES ${_p}/include/stb)
cf_web_target(tweeny)
cf_web_target(SQLite::SQLite3 LIBS sqlite3)
cf_web_target(CURL::libcurl)  # the browser's fetch stands in for libcurl
cf_web_target(SDL2::SDL2 LIBS SDL2 INCLUDES ${_p}/include/SDL2)
cf_web_target(freetype LIBS freetype INCLUDES ${_p}/include/freetype2)
cf_web_target(SDL2_ttf::SDL2_ttf LIBS SDL2_ttf freetype INCLUDES ${_p}/include/SDL2)
cf_web_target(SDL2_mixer::SDL2_mixer LIBS SDL2_mixer INCLUDES ${_p}/include/SDL2)
cf_web_target(OpenGL::OpenGL OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
cf_web_target(OpenGL::EGL)
cf_web_target(PkgConfig::BULLET LIBS BulletDynamics BulletCollision LinearMath INCLUDES ${_p}/include/bullet)
cf_web_target(recast LIBS DetourCrowd Detour Recast INCLUDES ${_p}/include/recastnavigation)
