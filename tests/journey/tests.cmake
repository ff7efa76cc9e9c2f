# The journey test runs the program twice on a sample picture and reads what it wrote (the
# chart file, the print image) with giflib.
if(TARGET journey_journey_test)
  target_link_libraries(journey_journey_test PRIVATE gif)
endif()
