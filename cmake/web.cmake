# The browser build (emcmake cmake, Debian's emscripten): WebAssembly with threads, which
# run as Web Workers over one shared memory of a fixed size. Only the page's front end;
# no window toolkit, no X11.
set(MW_FRONTENDS "web" CACHE STRING
    "Front ends the game contains, separated by semicolons; the first runs by default")
add_compile_options(-pthread)
add_link_options(-pthread)

# The memory is fixed: the game never grows it, so no worker ever sees its memory moved.
set(MW_WEB_MEMORY_BYTES 67108864 CACHE STRING "The page's WebAssembly memory in bytes")
# The script, the event timer and the refresh thread start with the program, before
# the page's thread could start a worker for them.
set(MW_WEB_THREADS 4)

set(MW_WEB_LINK_OPTIONS
    -sINITIAL_MEMORY=${MW_WEB_MEMORY_BYTES} -sALLOW_MEMORY_GROWTH=0
    -sPTHREAD_POOL_SIZE=${MW_WEB_THREADS} -sPTHREAD_POOL_SIZE_STRICT=0
    -sEXIT_RUNTIME=0 -sPRINTF_LONG_DOUBLE=1 -sEXPORTED_FUNCTIONS=['_main','_malloc']
    -sEXPORTED_RUNTIME_METHODS=['UTF8ToString','stringToUTF8','lengthBytesUTF8']
    -sINCOMING_MODULE_JS_API=['print','printErr','locateFile','onAbort','onProcessExit','arguments','preRun','mainScriptUrlOrBlob']
    -sENVIRONMENT=web,worker)
