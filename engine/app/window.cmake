# engine_window: the SDL2 window with its GL context, event pump and the GL render backend hookup.
# Included from engine/app/CMakeLists.txt.
tb_library(engine_window
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/sdl_window.cpp
    DEPS engine_render_gl engine_scene engine_app SDL2::SDL2 PkgConfig::EPOXY
)
