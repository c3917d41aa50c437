# The page (make web): the table engine, the reading of a job's texts and
# sphplot's drawing compiled to WebAssembly with emscripten, and the page's
# own files beside them, in SPHTURN_WEB_DIR. Every file the page needs is
# there: it asks nothing of any other origin.
set(SPHTURN_WEB_DIR ${CMAKE_BINARY_DIR}/web CACHE PATH "where make web puts the page")

# What this compiler's C++ library lacks, for these files alone.
target_compile_options(sphturn_options INTERFACE "SHELL:-include ${PROJECT_SOURCE_DIR}/web/compat.h")

add_executable(sphpage web/page.cpp tab/gcodeargs.cpp plot/report.cpp plot/svg.cpp plot/thin.cpp plot/pdf.cpp)
target_include_directories(sphpage PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(sphpage PRIVATE tabjob table runtime sphturn_options)
set_target_properties(sphpage PROPERTIES OUTPUT_NAME sphturn SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${SPHTURN_WEB_DIR})
target_link_options(sphpage PRIVATE
    -sEXPORTED_FUNCTIONS=_sphclear,_sphfield,_sphmake,_sphpdf,_sphpdflength,_sphmessage,_sphrows,_sphreport,_sphreportlength,_sphdrawing,_sphcsv,_sphcsvlength,_sphprogrammessage,_sphgcode,_sphgcodelength,_malloc,_free
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,HEAPU8
    -sALLOW_MEMORY_GROWTH=1 -sFILESYSTEM=0 -sENVIRONMENT=web
    -sINITIAL_MEMORY=33554432)

# The page's own files, and the service worker, whose cache is named for
# the bytes of every file it keeps, so that a changed page replaces it.
set(pagefiles index.html app.js style.css manifest.webmanifest icon.svg)
set(copied)
foreach(f ${pagefiles})
    add_custom_command(OUTPUT ${SPHTURN_WEB_DIR}/${f}
        COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/${f} ${SPHTURN_WEB_DIR}/${f}
        DEPENDS ${PROJECT_SOURCE_DIR}/web/${f} VERBATIM)
    list(APPEND copied ${SPHTURN_WEB_DIR}/${f})
endforeach()
add_custom_command(OUTPUT ${SPHTURN_WEB_DIR}/sw.js
    COMMAND ${CMAKE_COMMAND} -DDIR=${SPHTURN_WEB_DIR} -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/sw.js
            "-DFILES=${pagefiles};sphturn.js;sphturn.wasm" -P ${PROJECT_SOURCE_DIR}/cmake/webstamp.cmake
    DEPENDS ${copied} sphpage ${PROJECT_SOURCE_DIR}/web/sw.js ${PROJECT_SOURCE_DIR}/cmake/webstamp.cmake
    VERBATIM)
add_custom_target(web ALL DEPENDS ${copied} ${SPHTURN_WEB_DIR}/sw.js)
