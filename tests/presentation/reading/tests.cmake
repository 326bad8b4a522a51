# Reading a message: the body formatter and segmenter against their pattern form, and the rules of the
# detail view, the security panels, attachments, links and downloads.
roruvidor_add_test(test_message_body SOURCES presentation/reading/test_message_body.cpp
    presentation/reading/body_pattern_reference.h LIBS roruvidor_presentation)
roruvidor_add_test(test_reading_rules SOURCES presentation/reading/test_reading_rules.cpp
    LIBS roruvidor_presentation)
roruvidor_add_test(test_remote_image_network SOURCES presentation/reading/test_remote_image_network.cpp
    LIBS roruvidor_presentation roruvidor_api_test_support)
roruvidor_add_test(test_mail_detail_view SOURCES presentation/reading/test_mail_detail_view.cpp
    LIBS roruvidor_quick_test_support roruvidor_presentationplugin)
roruvidor_add_screen_reader_test(test_mail_detail_view_screen_reader test_mail_detail_view
    screenReadersHearEveryText)
# Pictures of the reading pane to look at (not a test): reading_screenshots <output folder>.
add_executable(reading_screenshots presentation/reading/reading_screenshots.cpp
    presentation/reading/detail_view_fixture.h)
target_link_libraries(reading_screenshots PRIVATE roruvidor_quick_test_support roruvidor_presentationplugin)
target_include_directories(reading_screenshots PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/support)
roruvidor_target_defaults(reading_screenshots)
# A message as one object (the reading pane's and a message window's), against the fake gateway.
roruvidor_add_test(test_message_document SOURCES presentation/reading/test_message_document.cpp
    application/controller_fixture.h LIBS roruvidor_controller_test_support roruvidor_presentation)
