# tanks-tool: the content tool (level conversion and pictures). Included by app/CMakeLists.txt.
add_executable(tanks-tool ${CMAKE_CURRENT_SOURCE_DIR}/tool_main.cpp)
target_link_libraries(tanks-tool PRIVATE tanks_game tanks_sdl_image)
tanks_warnings(tanks-tool)
tanks_precompile(tanks-tool)
