# The processor: which of its features the build compiles code for, and
# which implementation of the processor interface (textio/os/processor.h)
# it links. Every processor-specific choice of the build is made here.
#
# Each feature becomes one definition, QHFIT_HAVE_<feature>, 1 or 0, seen by
# every source; the code chooses with `if constexpr` on the constants of
# textio/os/processor.h. QHFIT_PORTABLE sets every feature to 0 and takes
# the by-rules side of every quick path, so that the tests of that build
# run the portable code through the whole program on any machine.

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86|x86)$")
  set(QHFIT_PROCESSOR x86)
else()
  set(QHFIT_PROCESSOR generic)
endif()

# SSE2: 16-byte compares for the record scans and the block gatherer (every
# x86 processor that runs the program has it). FMA: the quick logarithm is
# compiled with fused multiply-add and taken only where the processor
# reports it at run time. AVX2: the power fit's logarithms four lanes at a
# time, with FMA too, taken where the processor reports both and the system
# saves the 256-bit registers; 64-bit builds only (32-bit ones are for
# processors older than AVX2, and would have but 8 vector registers for the
# dozen or so values a lane carries). QUICK_PATHS: the quick paths that need no feature
# (the powers-of-ten table, the written-out powers, records in place).
set(QHFIT_HAVE_SSE2 0)
set(QHFIT_HAVE_FMA 0)
set(QHFIT_HAVE_AVX2 0)
set(QHFIT_QUICK_PATHS 1)
if(QHFIT_PROCESSOR STREQUAL "x86")
  set(QHFIT_HAVE_SSE2 1)
  set(QHFIT_HAVE_FMA 1)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(QHFIT_HAVE_AVX2 1)
  endif()
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # 32-bit x86: keep doubles out of the 80-bit x87 registers.
    add_compile_options(-msse2 -mfpmath=sse)
  endif()
endif()
if(QHFIT_PORTABLE)
  set(QHFIT_HAVE_SSE2 0)
  set(QHFIT_HAVE_FMA 0)
  set(QHFIT_HAVE_AVX2 0)
  set(QHFIT_QUICK_PATHS 0)
endif()
add_compile_definitions(QHFIT_HAVE_SSE2=${QHFIT_HAVE_SSE2} QHFIT_HAVE_FMA=${QHFIT_HAVE_FMA}
                        QHFIT_HAVE_AVX2=${QHFIT_HAVE_AVX2} QHFIT_QUICK_PATHS=${QHFIT_QUICK_PATHS})
message(STATUS "Processor ${QHFIT_PROCESSOR}: SSE2 ${QHFIT_HAVE_SSE2}, FMA ${QHFIT_HAVE_FMA}, "
               "AVX2 ${QHFIT_HAVE_AVX2}, quick paths ${QHFIT_QUICK_PATHS}")

# The processor interface: floating-point mode, the extended operations, the
# feature checks. The x87 code must stay even in the portable build: the
# extended operations are the program's arithmetic, not a quick path.
set(QHFIT_PROCESSOR_SOURCES
  textio/os/extended-${QHFIT_PROCESSOR}.cpp
  textio/os/features-${QHFIT_PROCESSOR}.cpp
  textio/os/fpu-${QHFIT_PROCESSOR}.cpp)

# The quick sides that need a feature, beside their portable partners
# (always built).
set(QHFIT_SSE2_SOURCES)
if(QHFIT_HAVE_SSE2)
  set(QHFIT_SSE2_SOURCES textio/line_count-sse2.cpp textio/line_scan-sse2.cpp textio/plain_decimal_block-sse2.cpp
                         textio/real_pair-sse2.cpp textio/real_pair_unit-sse2.cpp)
endif()
set(QHFIT_FMA_SOURCES)
if(QHFIT_HAVE_FMA)
  # Its one function with fused multiply-add is marked in the source, not
  # compiled with -mfma for the whole file: inline functions that file emits
  # could otherwise be linked in for every caller, FMA instructions and all.
  set(QHFIT_FMA_SOURCES fit/natural_log_quick-fma.cpp)
endif()
set(QHFIT_AVX2_SOURCES)
set(QHFIT_PLOT_AVX2_SOURCES)
if(QHFIT_HAVE_AVX2)
  # Marked in the source like the FMA side. GCC for 64-bit Windows keeps the
  # stack aligned to 16 bytes only, yet may spill 32-byte registers with
  # aligned moves there; the assembler makes every such move an unaligned
  # one (as fast on aligned data), so no spill can fault.
  set(QHFIT_AVX2_SOURCES fit/natural_log_lanes-avx2.cpp)
  # qhfit-plot's: the logarithms of its searches' profiles (its library
  # sets the same option on it: a source's properties hold in the folder
  # that sets them).
  set(QHFIT_PLOT_AVX2_SOURCES ${PROJECT_SOURCE_DIR}/plot/base/search_logarithms-avx2.cpp)
  set(QHFIT_AVX2_ALIGNMENT_OPTIONS)
  if(MINGW)
    set(QHFIT_AVX2_ALIGNMENT_OPTIONS -Wa,-muse-unaligned-vector-move)
    set_source_files_properties(fit/natural_log_lanes-avx2.cpp PROPERTIES COMPILE_OPTIONS
                                                                          "${QHFIT_AVX2_ALIGNMENT_OPTIONS}")
  endif()
endif()
