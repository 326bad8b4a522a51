# Faults: writes killed at random moments, start-up without a session bus, a backend that fails.

# The client's store writing generation after generation until test_store_kill kills it.
add_executable(store_writer faults/store_writer.cpp faults/store_generation.cpp faults/store_generation.h
    faults/no_credential_store.h)
target_link_libraries(store_writer PRIVATE roruvidor_infrastructure)
target_include_directories(store_writer PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support ${CMAKE_CURRENT_SOURCE_DIR}/faults)
roruvidor_target_defaults(store_writer)

# RORUVIDOR_KILL_ROUNDS sets the number of kills (30 by default).
roruvidor_add_test(test_store_kill SOURCES faults/test_store_kill.cpp faults/store_generation.cpp
    LIBS roruvidor_infrastructure LABELS faults)
target_include_directories(test_store_kill PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/faults)
target_compile_definitions(test_store_kill PRIVATE RORUVIDOR_STORE_WRITER="$<TARGET_FILE:store_writer>")
add_dependencies(test_store_kill store_writer)

# The client and its controller against a loopback backend that stops, fails, drops, stalls or presents
# another certificate.
roruvidor_add_test(test_backend_faults SOURCES faults/test_backend_faults.cpp
    LIBS roruvidor_api_test_support roruvidor_controller_test_support LABELS faults)

# The app where the session bus takes connections and never answers: the first frame and the sign-in do
# not wait for it. Anything on the GUI thread that waits for that bus waits for ever, so a short timeout.
roruvidor_add_test(test_startup_without_bus SOURCES faults/test_startup_without_bus.cpp
    LIBS roruvidor_quick_test_support roruvidor_presentationplugin LABELS faults TIMEOUT 60)
target_include_directories(test_startup_without_bus PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/application)
