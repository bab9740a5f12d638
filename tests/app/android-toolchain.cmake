# Stands in for the NDK's toolchain file (which sets ANDROID and cross-compiles), with this
# machine's compiler: enough to see the build take the paths an Android build takes.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ANDROID ON)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
