# Each tree under src/ (protocol, platform, game, app, board) is one library, and the build shows
# its users only its public face, the way a C library keeps include/ apart from src/. At configure
# time two include folders are staged in the build folder for a tree, as symbolic links into src/:
#
#   face/public/<tree>/<tree>/...   every header of the tree outside an internal/ folder, at its
#                                   own path: what the libraries and programs that link it see;
#   face/private/<tree>/<tree>      the whole tree: what its own sources and its own tests see.
#
# No library puts src/ itself on an include path, so an include that crosses the layers fails to
# compile: another module's internal header from the game (`platform/render/internal/...`), the
# game from the engine, the app from the game. Within one tree the folders and internal/ headers
# are kept apart by scripts/check_layers.py (the LayerWall test). A header added or removed is
# picked up by the next build (the globs re-run the configuration).

set(VELLIX_FACE_DIR ${CMAKE_BINARY_DIR}/face)

# Stages the public and private include folders of src/<tree>.
function(vellix_stage_face tree)
  set(source ${PROJECT_SOURCE_DIR}/src)
  set(public ${VELLIX_FACE_DIR}/public/${tree})
  set(private ${VELLIX_FACE_DIR}/private/${tree})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${source} ${source}/${tree}/*.h ${source}/${tree}/*.hpp)
  list(FILTER headers EXCLUDE REGEX "(^|/)internal/")
  # Made afresh, so that a header moved or made internal leaves the face too.
  file(REMOVE_RECURSE ${public})
  foreach(header ${headers})
    get_filename_component(folder ${public}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${source}/${header} ${public}/${header} SYMBOLIC)
  endforeach()
  file(MAKE_DIRECTORY ${private})
  set(link ${private}/${tree})
  set(pointed "")
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} pointed)
  endif()
  if(NOT pointed STREQUAL "${source}/${tree}")
    # Removes the old link itself (a checkout moved), never what it points to.
    file(REMOVE ${link})
    file(CREATE_LINK ${source}/${tree} ${link} SYMBOLIC)
  endif()
endfunction()

# The library of src/<tree>: its own sources see the whole tree, its users the public face.
function(vellix_face target tree)
  vellix_stage_face(${tree})
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} PRIVATE ${VELLIX_FACE_DIR}/private/${tree})
  endif()
  target_include_directories(${target} INTERFACE ${VELLIX_FACE_DIR}/public/${tree})
endfunction()

# A program or a test of src/<tree> (its main(), its tests): it sees the whole tree, as the
# tree's own sources do.
function(vellix_own_tree target tree)
  target_include_directories(${target} PRIVATE ${VELLIX_FACE_DIR}/private/${tree})
endfunction()
