# The browser build: the page in site/, and node programs for the tests.
# tools/build-web.sh configures it and gives the toolchain's own flags:
# TARVIK_WEB_NODE_LINK for the node programs, and TARVIK_WEB_PAGE_LINK, a
# response file of them, for the page.

separate_arguments(web_node_link UNIX_COMMAND "${TARVIK_WEB_NODE_LINK}")

# tarvik-headless, tarvik-lp and every test program.
set(web_node_programs tarvik-headless tarvik-lp)
get_property(web_targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
list(FILTER web_targets INCLUDE REGEX "^test_")
list(APPEND web_node_programs ${web_targets})
foreach(program ${web_node_programs})
  target_link_options(${program} PRIVATE ${web_node_link} -sALLOW_MEMORY_GROWTH=1)
endforeach()

# The sample game the page offers, made by tarvik-lp itself.
set(web_sample ${CMAKE_BINARY_DIR}/sample-game)
add_custom_command(
  OUTPUT ${web_sample}.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${web_sample}
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:tarvik-lp> demo ${web_sample}
  COMMAND ${CMAKE_COMMAND} -E touch ${web_sample}.stamp
  DEPENDS tarvik-lp
  COMMENT "Making the sample game of the page")
add_custom_target(web_sample_game DEPENDS ${web_sample}.stamp)

set(web_site ${CMAKE_BINARY_DIR}/site)
set(web_page_files page.js game-folder.js zip.js)
foreach(file ${web_page_files})
  configure_file(${CMAKE_SOURCE_DIR}/web/${file} ${web_site}/${file} COPYONLY)
endforeach()

# The page: index.html, index.js, index.wasm and index.data (the sample
# game, at /sample). Each start of the program is a new instance
# (createTarvik), so that a session begins as a fresh process would.
add_dependencies(tarvik web_sample_game)
set_target_properties(tarvik PROPERTIES
  OUTPUT_NAME index
  SUFFIX .html
  RUNTIME_OUTPUT_DIRECTORY ${web_site}
  LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/shell.html;${web_sample}.stamp;${TARVIK_WEB_PAGE_LINK}")
target_link_options(tarvik PRIVATE @${TARVIK_WEB_PAGE_LINK}
  -sMODULARIZE=1 -sEXPORT_NAME=createTarvik -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,ENV,IDBFS,callMain,ccall
  --shell-file ${CMAKE_SOURCE_DIR}/web/shell.html
  --preload-file ${web_sample}@/sample)
