# Every fuzzing target, one line each: its name, its source and the readers it is built on
# (tests/fuzz/CMakeLists.txt). Each gets a short run in the test command (fuzz.NAME) and a
# long one in the fuzz_long target, over the shared seeds, its SEEDS folders and its kept
# regression inputs in regressions/NAME.
gifcht_fuzz_target(chart_reader SOURCES chart_reader_fuzz.cpp LIBS fuzz_chart)
gifcht_fuzz_target(gif_import SOURCES gif_import_fuzz.cpp LIBS fuzz_import_gif
  SEEDS ${GIFCHT_TESTDATA_DIR}/gif-test-suite)
gifcht_fuzz_target(oxs_reader SOURCES oxs_reader_fuzz.cpp LIBS fuzz_oxs SEEDS oxs_seeds)
gifcht_fuzz_target(picture_import SOURCES picture_import_fuzz.cpp LIBS fuzz_import
  SEEDS picture_seeds)
gifcht_fuzz_target(pdf_writer SOURCES pdf_writer_fuzz.cpp LIBS fuzz_pattern SEEDS pdf_seeds)
