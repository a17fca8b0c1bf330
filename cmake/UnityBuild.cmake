# The test build (scripts/test.sh) compiles each target in batches of sources (CMake's unity
# build): the sanitizers' instrumentation of the headers every file includes (the JSON library,
# gtest, the engine's) is then made once per batch instead of once per file, which halves the
# build's CPU time. A file whose file-local names clash with another file of its batch is built
# on its own; name it here. (The browser build compiles file by file: its one library would
# batch files of different trees together, clashes a native build never shows.)
set(vellix_unity_alone
  src/platform/physics/internal/TunnellingJudge.cpp
  src/platform/services/Dialog.cpp
  src/game/art/GearArt.cpp
  src/game/art/ScreenArt.cpp
  src/game/screens/ShopScreen.cpp
  src/game/services/FBLikeToUnlock.cpp
  src/game/services/RateUsPopup.cpp
  src/game/services/RewardedVideoAds.cpp
  src/game/services/RunTape.cpp
)
set(vellix_unity_alone_tests
  tests/platform/physics/TunnellingJudgeTest.cpp
  tests/platform/physics/TunnellingTest.cpp
  tests/platform/prefs/SqlitePrefsStoreTest.cpp
)
list(TRANSFORM vellix_unity_alone PREPEND ${PROJECT_SOURCE_DIR}/)
list(TRANSFORM vellix_unity_alone_tests PREPEND ${PROJECT_SOURCE_DIR}/)
set_source_files_properties(${vellix_unity_alone} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
if(VELLIX_BUILD_TESTS)
  set_source_files_properties(${vellix_unity_alone_tests} DIRECTORY ${PROJECT_SOURCE_DIR}/tests
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
