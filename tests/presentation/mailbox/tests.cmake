# The mailbox screen: its rules and list model in C++.
roruvidor_add_test(test_mail_list_rules SOURCES presentation/mailbox/test_mail_list_rules.cpp
    presentation/mailbox/mail_samples.h LIBS roruvidor_presentation)
roruvidor_add_test(test_mail_list_model SOURCES presentation/mailbox/test_mail_list_model.cpp
    presentation/mailbox/mail_samples.h LIBS roruvidor_presentation)
roruvidor_add_test(test_mailbox_page_rules SOURCES presentation/mailbox/test_mailbox_page_rules.cpp
    LIBS roruvidor_presentation)
roruvidor_add_test(test_composer_rules SOURCES presentation/mailbox/test_composer_rules.cpp
    LIBS roruvidor_presentation)
roruvidor_add_test(test_insights_rules SOURCES presentation/mailbox/test_insights_rules.cpp
    presentation/mailbox/mail_samples.h LIBS roruvidor_presentation)
# The real page over the fake gateway, offscreen.
roruvidor_add_test(test_mailbox_page SOURCES presentation/mailbox/test_mailbox_page.cpp
    LIBS roruvidor_quick_test_support roruvidor_presentationplugin)
# The keyboard shortcuts' table: keys per platform, the typing rule, list moves, the help's texts.
roruvidor_add_test(test_keyboard_shortcuts SOURCES presentation/mailbox/test_keyboard_shortcuts.cpp
    LIBS roruvidor_presentation)
roruvidor_add_screen_reader_test(test_mailbox_page_screen_reader test_mailbox_page screenReaderHearsRowsAndAlerts)
# A draft as one object (the in-window dialog's and a composer window's), against the fake gateway.
roruvidor_add_test(test_draft_document SOURCES presentation/mailbox/test_draft_document.cpp
    application/controller_fixture.h LIBS roruvidor_controller_test_support roruvidor_presentation)
# Drafts in windows of their own on the real page, offscreen.
roruvidor_add_test(test_composer_windows SOURCES presentation/mailbox/test_composer_windows.cpp
    LIBS roruvidor_quick_test_support roruvidor_presentationplugin)
