# Generated content: the generators under tools/ are built here and run at build time; their
# output (sprites, atlases, colour tables, sounds and catalog.json) goes to ${BV_GENERATED}.
# Each generator reruns only when its executable or its input files change (stamp files).

set(BV_TOOLS ${CMAKE_SOURCE_DIR}/tools)
set(BV_CONTENT_WORK ${CMAKE_BINARY_DIR}/content)

# content/: pictures, colours and catalogue writing shared by every generator; art/ and sound/:
# the pieces of one generator each, so changing a sound does not redraw the sprites.
file(GLOB BV_CONTENT_COMMON_SOURCES CONFIGURE_DEPENDS ${BV_TOOLS}/content/*.cpp)
add_library(bv_content_common STATIC ${BV_CONTENT_COMMON_SOURCES})
target_include_directories(bv_content_common PUBLIC ${BV_TOOLS}/content)
target_link_libraries(bv_content_common PUBLIC SDL2::SDL2 SDL2_image::SDL2_image nlohmann_json::nlohmann_json
  Threads::Threads)
# The generators run on every fresh build; keep them quick even in debug builds.
target_compile_options(bv_content_common PUBLIC -O2)

file(GLOB BV_CONTENT_ART_SOURCES CONFIGURE_DEPENDS ${BV_TOOLS}/art/*.cpp)
add_library(bv_content_art STATIC ${BV_CONTENT_ART_SOURCES})
target_include_directories(bv_content_art PUBLIC ${BV_TOOLS}/art)
# The shaped blocks' outlines are shared with the game (header-only tables).
target_include_directories(bv_content_art PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(bv_content_art PUBLIC bv_content_common SDL2_ttf::SDL2_ttf)

file(GLOB BV_CONTENT_SOUND_SOURCES CONFIGURE_DEPENDS ${BV_TOOLS}/sound/*.cpp)
add_library(bv_content_sound STATIC ${BV_CONTENT_SOUND_SOURCES})
target_include_directories(bv_content_sound PUBLIC ${BV_TOOLS}/sound)
target_link_libraries(bv_content_sound PUBLIC bv_content_common)

add_executable(gen_art ${BV_TOOLS}/gen_art.cpp)
target_link_libraries(gen_art PRIVATE bv_content_art)
add_executable(gen_sounds ${BV_TOOLS}/gen_sounds.cpp)
target_link_libraries(gen_sounds PRIVATE bv_content_sound)
add_executable(gen_catalog ${BV_TOOLS}/gen_catalog.cpp)
target_link_libraries(gen_catalog PRIVATE bv_content_common)

# Digits and medal numbers are cut from a bold sans face (Noto, else DejaVu).
find_file(BV_DIGIT_FONT NAMES NotoSans-Bold.ttf NotoSansDisplay-Bold.ttf DejaVuSans-Bold.ttf
  PATHS /usr/share/fonts/truetype/noto /usr/share/fonts/truetype/dejavu /usr/share/fonts
  PATH_SUFFIXES truetype/noto noto NO_DEFAULT_PATH)
if(NOT BV_DIGIT_FONT)
  message(FATAL_ERROR "No bold font found for the digit pictures (install fonts-noto-core)")
endif()

set(BV_BALL_TABLE ${CMAKE_SOURCE_DIR}/assets/Excels/BallData.csv)

add_custom_command(
  OUTPUT ${BV_CONTENT_WORK}/art.json ${BV_CONTENT_WORK}/art.stamp
  COMMAND gen_art --out ${BV_GENERATED} --balls ${BV_BALL_TABLE} --font ${BV_DIGIT_FONT}
          --fragment ${BV_CONTENT_WORK}/art.json
  COMMAND ${CMAKE_COMMAND} -E touch ${BV_CONTENT_WORK}/art.stamp
  DEPENDS gen_art ${BV_BALL_TABLE} ${BV_DIGIT_FONT}
  COMMENT "Drawing sprites, atlases and colour tables"
  VERBATIM)

add_custom_command(
  OUTPUT ${BV_CONTENT_WORK}/sounds.json ${BV_CONTENT_WORK}/sounds.stamp
  COMMAND gen_sounds --out ${BV_GENERATED} --fragment ${BV_CONTENT_WORK}/sounds.json
  COMMAND ${CMAKE_COMMAND} -E touch ${BV_CONTENT_WORK}/sounds.stamp
  DEPENDS gen_sounds
  COMMENT "Synthesising sounds"
  VERBATIM)

add_custom_command(
  OUTPUT ${BV_GENERATED}/catalog.json
  COMMAND gen_catalog ${BV_GENERATED}/catalog.json ${BV_CONTENT_WORK}/art.json ${BV_CONTENT_WORK}/sounds.json
  DEPENDS gen_catalog ${BV_CONTENT_WORK}/art.json ${BV_CONTENT_WORK}/art.stamp
          ${BV_CONTENT_WORK}/sounds.json ${BV_CONTENT_WORK}/sounds.stamp
  COMMENT "Writing the generated catalogue"
  VERBATIM)

add_custom_target(content ALL DEPENDS ${BV_GENERATED}/catalog.json)
