# Read by CPack before it packs (CPACK_PROJECT_CONFIG_FILE): Debian packages come from
# build-packages.sh alone, which says so with -D ZELMO_FROM_BUILD_PACKAGES=ON.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT ZELMO_FROM_BUILD_PACKAGES)
  message(FATAL_ERROR
    "The Debian packages are made by ${CPACK_ZELMO_BUILD_PACKAGES}, not by a plain "
    "'cpack -G DEB': it builds them with Debian's compiler flags under /usr, with their "
    "copyright and changelog files and the library's ldconfig trigger. Run\n"
    "  bash ${CPACK_ZELMO_BUILD_PACKAGES} [OUT_DIR]")
endif()
