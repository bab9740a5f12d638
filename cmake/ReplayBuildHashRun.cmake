# cmake -DLIST=files.txt -DROOT=source -DOUT=ReplayCodeHash.cpp -P: one hash of the files' paths
# (relative to the source, so two checkouts of one commit agree) and contents.
file(STRINGS ${LIST} files)
set(all "")
foreach(f IN LISTS files)
  file(SHA256 ${f} h)
  file(RELATIVE_PATH rel ${ROOT} ${f})
  string(APPEND all "${rel} ${h}\n")
endforeach()
string(SHA256 total "${all}")
string(SUBSTRING ${total} 0 16 short)
file(WRITE ${OUT}.tmp "// Made by cmake/ReplayBuildHashRun.cmake.\n#include <cstdint>\nnamespace ReplayBuild {\nstd::uint64_t codeHash() { return 0x${short}ull; }\n}\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
