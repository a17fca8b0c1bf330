# The test build (scripts/test.sh) compiles each target in batches of sources (CMake's unity
# build): the sanitizers' instrumentation of the headers every file includes (the JSON library,
# gtest, the engine's) is then made once per batch instead of once per file, which halves the
# build's CPU time; the browser build (web/CMakeLists.txt) always builds so. A file whose
# file-local names clash with another file of its batch is built on its own; name it here.
# VELLIX_UNITY_ROOT is the checkout's top (the web project sets it; it defaults to this project's).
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
if(NOT VELLIX_UNITY_ROOT)
  set(VELLIX_UNITY_ROOT ${PROJECT_SOURCE_DIR})
endif()
list(TRANSFORM vellix_unity_alone PREPEND ${VELLIX_UNITY_ROOT}/)
list(TRANSFORM vellix_unity_alone_tests PREPEND ${VELLIX_UNITY_ROOT}/)
set_source_files_properties(${vellix_unity_alone} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
if(VELLIX_BUILD_TESTS)
  set_source_files_properties(${vellix_unity_alone_tests} DIRECTORY ${PROJECT_SOURCE_DIR}/tests
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
