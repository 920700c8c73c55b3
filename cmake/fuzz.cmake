# libFuzzer targets: every tests/fuzz/<reader>.cpp becomes fuzz_<reader>.
# The libraries get coverage instrumentation so the fuzzer sees into them;
# the sanitizers come from QUINDEL_SANITIZE.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "QUINDEL_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++")
endif()
if(NOT QUINDEL_SANITIZE)
  message(FATAL_ERROR "QUINDEL_FUZZ needs -DQUINDEL_SANITIZE=ON")
endif()

foreach(layer quindel_text quindel_machine quindel_display quindel_music quindel_records quindel_host_common quindel_host_real_time quindel_host_desktop
              quindel_headless)
  target_compile_options(${layer} PRIVATE -fsanitize=fuzzer-no-link)
endforeach()

# The reader each target feeds, and what it links.
set(fuzz_links_font_file quindel_display)
set(fuzz_links_pattern_file quindel_display)
set(fuzz_links_music_load quindel_music)
set(fuzz_links_record_file quindel_records)
set(fuzz_links_script_parse quindel_host_common)
set(fuzz_links_run_parse quindel_host_common)
set(fuzz_links_settings_file quindel_host_desktop)

file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*.cpp)
set(fuzz_targets)
foreach(source ${fuzz_sources})
  get_filename_component(name ${source} NAME_WE)
  add_executable(fuzz_${name} ${source})
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${name} PRIVATE ${fuzz_links_${name}})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  list(APPEND fuzz_targets fuzz_${name})
endforeach()
add_custom_target(fuzz_all DEPENDS ${fuzz_targets})
