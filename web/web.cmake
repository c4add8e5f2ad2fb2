# The browser build: the page in site/, and node programs for the tests.
# tools/build-web.sh configures it and gives the toolchain's own flags:
# TARVIK_WEB_NODE_LINK for the node programs, and TARVIK_WEB_PAGE_LINK, a
# response file of them, for the page.

separate_arguments(web_node_link UNIX_COMMAND "${TARVIK_WEB_NODE_LINK}")

# The summary of the editor's keys on the start page, written from the key
# table at build time.
add_executable(tarvik-key-summary apps/tarvik_key_summary.cpp)
target_link_libraries(tarvik-key-summary PRIVATE tarvik_core)

# tarvik-headless, tarvik-lp, the key summary and every test program.
set(web_node_programs tarvik-headless tarvik-lp tarvik-key-summary)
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

# The sample game in one file, sample.pack, which the page fetches only for
# a session on it.
add_custom_command(
  OUTPUT ${web_site}/sample.pack
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${CMAKE_SOURCE_DIR}/tools/pack-files.js ${web_sample} ${web_site}/sample.pack
  DEPENDS ${web_sample}.stamp ${CMAKE_SOURCE_DIR}/tools/pack-files.js
  COMMENT "Packing the sample game of the page")
add_custom_target(web_sample_pack DEPENDS ${web_site}/sample.pack)

# The manual, as HTML beside the page, with its pictures.
find_program(PANDOC pandoc REQUIRED)
file(GLOB web_pictures CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/pictures/*.png)
add_custom_command(
  OUTPUT ${web_site}/manual.html
  COMMAND ${PANDOC} --from gfm --to html5 --standalone --metadata "title=Tarvik user manual"
          --output ${web_site}/manual.html ${CMAKE_SOURCE_DIR}/docs/manual.md
  COMMAND ${CMAKE_COMMAND} -E make_directory ${web_site}/pictures
  COMMAND ${CMAKE_COMMAND} -E copy ${web_pictures} ${web_site}/pictures/
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/manual.md ${web_pictures}
  COMMENT "The manual of the page, as HTML")
add_custom_target(web_manual DEPENDS ${web_site}/manual.html)

# The project's licence, linked from the start page.
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${web_site}/LICENSE.txt COPYONLY)

# The program's icon as the page's, made by tools/make-icon.py where its
# source is there; without it the page asks the server for no icon.
if(EXISTS ${CMAKE_SOURCE_DIR}/tools/make-icon.py AND EXISTS ${CMAKE_SOURCE_DIR}/assets/tarvik-icon.txt)
  find_program(PYTHON3 python3 REQUIRED)
  add_custom_command(
    OUTPUT ${web_site}/favicon.png
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tools/make-icon.py ${CMAKE_BINARY_DIR}/web-icon
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/web-icon/tarvik-32.png ${web_site}/favicon.png
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/make-icon.py ${CMAKE_SOURCE_DIR}/assets/tarvik-icon.txt
    COMMENT "The page's icon")
  add_custom_target(web_favicon DEPENDS ${web_site}/favicon.png)
  set(web_icon favicon.png)
else()
  set(web_icon "data:,")
endif()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/shell.html
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:tarvik-key-summary> > ${CMAKE_BINARY_DIR}/key-summary.html
  COMMAND ${CMAKE_COMMAND} -Dweb_icon=${web_icon} -Dtemplate=${CMAKE_SOURCE_DIR}/web/shell.html
          -Dsummary=${CMAKE_BINARY_DIR}/key-summary.html -Dout=${CMAKE_BINARY_DIR}/shell.html
          -P ${CMAKE_SOURCE_DIR}/web/shell.cmake
  DEPENDS tarvik-key-summary ${CMAKE_SOURCE_DIR}/web/shell.html ${CMAKE_SOURCE_DIR}/web/shell.cmake
  COMMENT "The start page, with the summary of the editor's keys")
add_custom_target(web_shell DEPENDS ${CMAKE_BINARY_DIR}/shell.html)

set(web_page_files page.js page-storage.js storage-worker.js game-folder.js zip.js report.js tone.js tone-worklet.js)
foreach(file ${web_page_files})
  configure_file(${CMAKE_SOURCE_DIR}/web/${file} ${web_site}/${file} COPYONLY)
endforeach()

# The page: index.html, index.js and index.wasm. Each start of the program
# is a new instance (createTarvik), so that a session begins as a fresh
# process would.
add_dependencies(tarvik web_sample_pack web_manual web_shell)
if(TARGET web_favicon)
  add_dependencies(tarvik web_favicon)
endif()
set_target_properties(tarvik PROPERTIES
  OUTPUT_NAME index
  SUFFIX .html
  RUNTIME_OUTPUT_DIRECTORY ${web_site}
  LINK_DEPENDS "${CMAKE_BINARY_DIR}/shell.html;${TARVIK_WEB_PAGE_LINK}")
target_link_options(tarvik PRIVATE @${TARVIK_WEB_PAGE_LINK}
  -sMODULARIZE=1 -sEXPORT_NAME=createTarvik -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1 -sEXPORTED_RUNTIME_METHODS=FS,ENV,callMain,ccall
  --shell-file ${CMAKE_BINARY_DIR}/shell.html)
# tarvik-lp for the page, as site/tarvik-lp.js and .wasm, which report.js
# loads only when a report is asked for: the report of a game is made by the
# same code as natively, in a file system of its own.
add_executable(tarvik-lp-page apps/tarvik_lp/main.cpp)
target_link_libraries(tarvik-lp-page PRIVATE tarvik_lp_tool)
set_target_properties(tarvik-lp-page PROPERTIES
  OUTPUT_NAME tarvik-lp
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${web_site})
target_link_options(tarvik-lp-page PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=createTarvikLp -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=FS,callMain)
add_dependencies(tarvik tarvik-lp-page)

# Every file of the site also compressed beside it, again when any changes.
list(TRANSFORM web_page_files PREPEND ${web_site}/ OUTPUT_VARIABLE web_copied_files)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/site-compressed.stamp
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${CMAKE_SOURCE_DIR}/tools/compress-site.js ${web_site}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/site-compressed.stamp
  DEPENDS tarvik tarvik-lp-page ${web_copied_files} ${web_site}/sample.pack ${web_site}/manual.html ${CMAKE_SOURCE_DIR}/tools/compress-site.js
  COMMENT "Compressing the page's files")
add_custom_target(web_compressed ALL DEPENDS ${CMAKE_BINARY_DIR}/site-compressed.stamp)
